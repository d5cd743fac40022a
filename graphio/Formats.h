// The file formats the program reads and writes, chosen by name or guessed
// from a file name's extension (case-insensitive).
//
// Input: .gml is GML, .graphml and .xml are GraphML, everything else
// (standard input included) an edge list. Output: .tsv/.txt, .csv, .json,
// .graphml/.xml and .gml by their names, everything else (standard output
// included) TSV.
#ifndef VEMORA_GRAPHIO_FORMATS_H
#define VEMORA_GRAPHIO_FORMATS_H

#include <string>

namespace vmr::graphio {

enum class InputFormat { EdgeList, Gml, Graphml };
enum class OutputFormat { Tsv, Csv, Json, Graphml, Gml };

// name is "" (guess from path), "edgelist", "gml" or "graphml".
InputFormat inputFormat(const std::string &name, const std::string &path);
// name is "" (guess from path), "tsv", "csv", "json", "graphml" or "gml".
OutputFormat outputFormat(const std::string &name, const std::string &path);

} // namespace vmr::graphio

#endif
