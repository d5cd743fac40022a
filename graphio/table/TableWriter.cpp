/*
 * Turns a node result into tsv, csv or json text, one row per node. writeTable checks names for
 * json, then takes one of two paths: a result with one column goes through appendTableHeader,
 * appendTableRow and appendTableEnd, one with a second column through writeTwoColumns, which
 * builds its own header and rows and shares the ending. The piecewise functions keep no state
 * between calls, so the caller has to keep their order and pass the row position and count. Text
 * goes into the Sink's buffer, and written() follows the header, each row and the end.
 */
#include "graphio/table/TableWriter.h"

#include "graphio/Errors.h"
#include "graphio/text/NumberText.h"
#include "graphio/text/TextCodec.h"

#include <nlohmann/json.hpp>

namespace vmr::graphio {

bool jsonCanCarry(std::string_view name) {
  std::uint32_t ignored;
  // A successful nextCodePoint moves at past the character, so the loop has no step of its own. An
  // empty name passes.
  for (std::size_t at = 0; at < name.size();)
    if (!nextCodePoint(name, at, ignored))
      return false;
  return true;
}

void appendTableHeader(std::string &out, TableFormat format, const std::string &column) {
  if (format == TableFormat::Json) {
    out += '[';
    return;
  }
  const char separator = format == TableFormat::Tsv ? '\t' : ',';
  out += "node";
  out.push_back(separator);
  (format == TableFormat::Tsv ? appendTsvField : appendCsvField)(out, column);
  out.push_back('\n');
}

void appendTableRow(std::string &out, TableFormat format, const std::string &column, bool integral,
                    std::string_view name, double value, std::uint64_t index) {
  if (format == TableFormat::Json) {
    // ordered_json keeps keys in insertion order; the plain json type sorts them and would put
    // "community" before "node".
    nlohmann::ordered_json record;
    record["node"] = std::string(name);
    // The cast needs a finite value within long long's range, so integral may be set only for
    // columns that hold such values.
    if (integral)
      record[column] = static_cast<long long>(value);
    else
      record[column] = value;
    // The comma goes before a record, not after it, so the last row needs no special case. Only
    // the first row of the whole table may pass index 0.
    out += index == 0 ? "\n" : ",\n";
    out += record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  const char separator = format == TableFormat::Tsv ? '\t' : ',';
  (format == TableFormat::Tsv ? appendTsvField : appendCsvField)(out, name);
  out.push_back(separator);
  if (integral)
    appendInteger(out, static_cast<long long>(value));
  else
    appendDouble(out, value);
  out.push_back('\n');
}

// With no rows the header's '[' is still on the open line, giving "[]"; after rows the bracket
// gets a line of its own. Tsv and csv need no ending.
void appendTableEnd(std::string &out, TableFormat format, std::uint64_t nodes) {
  if (format == TableFormat::Json)
    out += nodes == 0 ? "]\n" : "\n]\n";
}

namespace {

// The table with the result's second column beside the first.
void writeTwoColumns(Sink &out, TableFormat format, const LoadedGraph &graph,
                     const NodeResult &result) {
  const char separator = format == TableFormat::Tsv ? '\t' : ',';
  auto field = format == TableFormat::Tsv ? appendTsvField : appendCsvField;
  if (format == TableFormat::Json) {
    out.buffer() += '[';
  } else {
    out.buffer() += "node";
    out.buffer().push_back(separator);
    field(out.buffer(), result.column);
    out.buffer().push_back(separator);
    field(out.buffer(), result.secondColumn);
    out.buffer().push_back('\n');
  }
  out.written();
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    std::string &text = out.buffer();
    if (format == TableFormat::Json) {
      nlohmann::ordered_json record;
      record["node"] = std::string(graph.name(i));
      if (result.integral)
        record[result.column] = static_cast<long long>(result.values[i]);
      else
        record[result.column] = result.values[i];
      record[result.secondColumn] = result.second[i];
      text += i == 0 ? "\n" : ",\n";
      text += record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
      field(text, graph.name(i));
      text.push_back(separator);
      if (result.integral)
        appendInteger(text, static_cast<long long>(result.values[i]));
      else
        appendDouble(text, result.values[i]);
      text.push_back(separator);
      appendDouble(text, result.second[i]);
      text.push_back('\n');
    }
    out.written();
  }
  appendTableEnd(out.buffer(), format, graph.nodeCount());
  out.written();
}

} // namespace

// The name check runs before anything is appended, so a refusal leaves no partial table in out.
// Both values and a non-empty second must hold an entry for each node, as they are indexed without
// a check.
void writeTable(Sink &out, TableFormat format, const LoadedGraph &graph, const NodeResult &result) {
  // Replacing the bytes would make names alike and lose them.
  if (format == TableFormat::Json)
    for (unsigned int i = 0; i < graph.nodeCount(); ++i)
      if (!jsonCanCarry(graph.name(i)))
        throw FormatError("the node name '" + printable(graph.name(i)) +
                          "' is not UTF-8, which JSON cannot carry (tsv and csv keep every byte)");
  if (!result.second.empty()) {
    writeTwoColumns(out, format, graph, result);
    return;
  }
  appendTableHeader(out.buffer(), format, result.column);
  out.written();
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    appendTableRow(out.buffer(), format, result.column, result.integral, graph.name(i),
                   result.values[i], i);
    out.written();
  }
  appendTableEnd(out.buffer(), format, graph.nodeCount());
  out.written();
}

} // namespace vmr::graphio
