// The file formats the program reads and writes, chosen by name or guessed
// from a file name's extension (case-insensitive).
//
// Input: a compression suffix (.gz, .bz2, .xz, .zst) is set aside first, so
// that g.graphml.gz names GraphML; then .gml is GML, .graphml and .xml are
// GraphML, .net is Pajek, .gexf is GEXF, .dot and .gv are DOT, .mtx and .mm
// Matrix Market, .metis and .graph METIS, .json networkx's JSON, .adjlist
// networkx's adjacency list, .lgl and .ncol igraph's LGL and NCOL, and .txt, .tsv, .csv, .edges,
// .edgelist and .el are edge lists. Other names (standard input included)
// say nothing: the content decides (ContentFormat.h), an edge list unless it
// plainly is something else. Output: a compression suffix set aside as
// well (OutputFile writes the file compressed), then .tsv/.txt, .csv, .json,
// .graphml/.xml, .gml and .gexf by their names, a name without an extension
// (standard output included) TSV; any other extension is refused.
#ifndef VEMORA_GRAPHIO_FORMATS_H
#define VEMORA_GRAPHIO_FORMATS_H

#include <optional>
#include <string>
#include <vector>

namespace vmr::graphio {

enum class InputFormat {
  EdgeList,
  Gml,
  Graphml,
  Pajek,
  Gexf,
  Dot,
  MatrixMarket,
  Metis,
  Json,
  AdjList,
  MultilineAdjList,
  Lgl,
  Ncol
};
enum class OutputFormat { Tsv, Csv, Json, Graphml, Gml, Gexf };

// The --input-format names, in the order help texts list them.
const std::vector<std::string> &inputFormatNames();
// name is "" (guess from path, an edge list when the name says nothing) or
// one of inputFormatNames(); any other throws std::invalid_argument.
InputFormat inputFormat(const std::string &name, const std::string &path);
// The input format path's extension names, after a compression suffix;
// nothing when the name says none.
std::optional<InputFormat> inputFormatOfName(const std::string &path);
// path without a trailing compression suffix (.gz, .bz2, .xz, .zst).
std::string withoutCompressionSuffix(const std::string &path);
// name is "" (guess from path), "tsv", "csv", "json", "graphml", "gml" or
// "gexf". Throws OutputError naming path and the formats when name is ""
// and path's extension names none of them.
OutputFormat outputFormat(const std::string &name, const std::string &path);

} // namespace vmr::graphio

#endif
