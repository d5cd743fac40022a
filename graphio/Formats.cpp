/*
 * Picks a file format from an explicit name or, when that is empty, from the file name. Both
 * directions drop a compression suffix and compare the lower-cased extension. An explicit name is
 * compared as it stands, so g.GML works as a path while GML is refused as a name. An input
 * extension that is not known falls back to the edge list, whereas an unknown output extension is
 * an error.
 */
#include "graphio/Formats.h"

#include "graphio/Errors.h"

#include <cctype>
#include <stdexcept>
#include <utility>

namespace vmr::graphio {

namespace {

std::string extensionOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: v1.2/graph has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return {};
  std::string ext = path.substr(dot + 1);
  for (char &c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Expects ext in lower case and without its dot. MultilineAdjList has no extension here and is
// reached by name alone.
std::optional<InputFormat> inputFormatOfExtension(const std::string &ext) {
  if (ext == "gml")
    return InputFormat::Gml;
  if (ext == "graphml" || ext == "xml")
    return InputFormat::Graphml;
  if (ext == "net")
    return InputFormat::Pajek;
  if (ext == "gexf")
    return InputFormat::Gexf;
  if (ext == "dot" || ext == "gv")
    return InputFormat::Dot;
  if (ext == "mtx" || ext == "mm")
    return InputFormat::MatrixMarket;
  if (ext == "metis" || ext == "graph")
    return InputFormat::Metis;
  if (ext == "json")
    return InputFormat::Json;
  if (ext == "adjlist")
    return InputFormat::AdjList;
  if (ext == "lgl")
    return InputFormat::Lgl;
  if (ext == "ncol")
    return InputFormat::Ncol;
  if (ext == "edgelist" || ext == "edges" || ext == "el" || ext == "txt" || ext == "tsv" ||
      ext == "csv")
    return InputFormat::EdgeList;
  return std::nullopt;
}

} // namespace

std::string withoutCompressionSuffix(const std::string &path) {
  std::string ext = extensionOf(path);
  // Removes one suffix and its dot by length, which keeps the case of the rest: g.gml.GZ has 8
  // characters, and 8 - 2 - 1 = 5 leaves g.gml.
  if (ext == "gz" || ext == "bz2" || ext == "xz" || ext == "zst")
    return path.substr(0, path.size() - ext.size() - 1);
  return path;
}

std::optional<InputFormat> inputFormatOfName(const std::string &path) {
  return inputFormatOfExtension(extensionOf(withoutCompressionSuffix(path)));
}

namespace {

// Serves the lookup by name, the list of names and the error text, so an entry added here shows up
// in all three, in this order.
const std::pair<const char *, InputFormat> namedFormats[] = {
    {"edgelist", InputFormat::EdgeList},
    {"gml", InputFormat::Gml},
    {"graphml", InputFormat::Graphml},
    {"pajek", InputFormat::Pajek},
    {"gexf", InputFormat::Gexf},
    {"dot", InputFormat::Dot},
    {"matrixmarket", InputFormat::MatrixMarket},
    {"metis", InputFormat::Metis},
    {"json", InputFormat::Json},
    {"adjlist", InputFormat::AdjList},
    {"multiline-adjlist", InputFormat::MultilineAdjList},
    {"lgl", InputFormat::Lgl},
    {"ncol", InputFormat::Ncol},
};

} // namespace

const std::vector<std::string> &inputFormatNames() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto &[name, format] : namedFormats)
      out.emplace_back(name);
    return out;
  }();
  return names;
}

InputFormat inputFormat(const std::string &name, const std::string &path) {
  if (name.empty())
    return inputFormatOfName(path).value_or(InputFormat::EdgeList);
  for (const auto &[known, format] : namedFormats)
    if (name == known)
      return format;
  std::string list;
  for (const std::string &known : inputFormatNames())
    list += (list.empty() ? "" : ", ") + known;
  throw std::invalid_argument("unknown input format '" + name + "' (" + list + ")");
}

OutputFormat outputFormat(const std::string &name, const std::string &path) {
  std::string key = name.empty() ? extensionOf(withoutCompressionSuffix(path)) : name;
  // An empty key means a path without an extension: out and out.gz both give Tsv, while out.csv.gz
  // goes on to Csv.
  if (key == "tsv" || key == "txt" || (name.empty() && key.empty()))
    return OutputFormat::Tsv;
  if (key == "csv")
    return OutputFormat::Csv;
  if (key == "json")
    return OutputFormat::Json;
  if (key == "graphml" || key == "xml")
    return OutputFormat::Graphml;
  if (key == "gml")
    return OutputFormat::Gml;
  if (key == "gexf")
    return OutputFormat::Gexf;
  throw OutputError(path + ": ." + key +
                    " names no format that is written; the formats are tsv (.tsv, .txt), csv, "
                    "json, graphml (.graphml, .xml), gml and gexf, each also compressed (.gz, "
                    ".bz2, .xz, .zst)");
}

} // namespace vmr::graphio
