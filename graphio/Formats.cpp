#include "Formats.h"

#include <cctype>

namespace vmr::graphio {

namespace {

std::string extensionOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return {};
  std::string ext = path.substr(dot + 1);
  for (char &c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

} // namespace

InputFormat inputFormat(const std::string &name, const std::string &path) {
  std::string key = name.empty() ? extensionOf(path) : name;
  if (key == "gml")
    return InputFormat::Gml;
  if (key == "graphml" || key == "xml")
    return InputFormat::Graphml;
  if (key == "pajek" || key == "net")
    return InputFormat::Pajek;
  if (key == "gexf")
    return InputFormat::Gexf;
  return InputFormat::EdgeList;
}

OutputFormat outputFormat(const std::string &name, const std::string &path) {
  std::string key = name.empty() ? extensionOf(path) : name;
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
  return OutputFormat::Tsv;
}

} // namespace vmr::graphio
