#include "graphio/table/TableWriter.h"

#include "graphio/text/NumberText.h"
#include "graphio/text/TextCodec.h"

#include <nlohmann/json.hpp>

namespace vmr::graphio {

namespace {

void appendValue(std::string &out, const NodeResult &result, unsigned int i) {
  if (result.integral)
    appendInteger(out, static_cast<long long>(result.values[i]));
  else
    appendDouble(out, result.values[i]);
}

void writeSeparated(Sink &out, char separator, const LoadedGraph &graph, const NodeResult &result) {
  auto field = separator == '\t' ? appendTsvField : appendCsvField;
  std::string &text = out.buffer();
  text += "node";
  text.push_back(separator);
  field(text, result.column);
  text.push_back('\n');
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    field(text, graph.name(i));
    text.push_back(separator);
    appendValue(text, result, i);
    text.push_back('\n');
    out.written();
  }
}

void writeJson(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  out.append("[");
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    nlohmann::ordered_json record;
    record["node"] = std::string(graph.name(i));
    double v = result.values[i];
    if (result.integral)
      record[result.column] = static_cast<long long>(v);
    else
      record[result.column] = v;
    std::string &text = out.buffer();
    text += i == 0 ? "\n" : ",\n";
    text += record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.written();
  }
  out.append(graph.nodeCount() == 0 ? "]\n" : "\n]\n");
}

} // namespace

void writeTable(Sink &out, TableFormat format, const LoadedGraph &graph, const NodeResult &result) {
  switch (format) {
  case TableFormat::Tsv:
    writeSeparated(out, '\t', graph, result);
    break;
  case TableFormat::Csv:
    writeSeparated(out, ',', graph, result);
    break;
  case TableFormat::Json:
    writeJson(out, graph, result);
    break;
  }
}

} // namespace vmr::graphio
