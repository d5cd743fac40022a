// The file formats the program reads and writes, chosen by name or guessed
// from a file name's extension (case-insensitive).
//
// Input: .gml is GML, .graphml and .xml are GraphML, .net is Pajek, .gexf is
// GEXF, everything else (standard input included) an edge list. Output:
// .tsv/.txt, .csv, .json, .graphml/.xml, .gml and .gexf by their names,
// everything else (standard output included) TSV.
#ifndef VEMORA_GRAPHIO_FORMATS_H
#define VEMORA_GRAPHIO_FORMATS_H

#include <string>

namespace vmr::graphio {

enum class InputFormat { EdgeList, Gml, Graphml, Pajek, Gexf };
enum class OutputFormat { Tsv, Csv, Json, Graphml, Gml, Gexf };

// name is "" (guess from path), "edgelist", "gml", "graphml", "pajek" or
// "gexf".
InputFormat inputFormat(const std::string &name, const std::string &path);
// name is "" (guess from path), "tsv", "csv", "json", "graphml", "gml" or
// "gexf".
OutputFormat outputFormat(const std::string &name, const std::string &path);

} // namespace vmr::graphio

#endif
