#include "analysis/partition/CommunityTable.h"

#include "graphio/Errors.h"
#include "graphio/input/InputSource.h"
#include "graphio/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <unordered_map>

namespace vmr::analysis {

using graphio::InputError;
using graphio::printable;

namespace {

std::string quoted(std::string_view name) {
  return "'" + printable(name) + "'";
}

// Builds the table row by row, numbering labels as they first appear.
class TableBuilder {
public:
  explicit TableBuilder(CommunityTable &table) : table(table) {}

  // line is 0 for a json record, which prefix then names ("record 3: ").
  void add(std::string_view node, std::string label, std::size_t line,
           const std::string &prefix = "") {
    if (node.empty())
      throw InputError(table.file, line, prefix + "empty node name");
    if (label.empty())
      throw InputError(table.file, line, prefix + "node " + quoted(node) + " has no community");
    auto [index, inserted] = table.nodes.insert(node);
    if (!inserted)
      throw InputError(
          table.file, line,
          prefix + "node " + quoted(node) + " is given twice" +
              (line > 0 ? " (first on line " + std::to_string(table.line[index]) + ")" : ""));
    table.line.push_back(line);
    auto [it, isNew] = numberOf.emplace(label, table.communities.count());
    if (isNew)
      table.communities.labels.push_back(std::move(label));
    table.communities.of.push_back(it->second);
  }

private:
  CommunityTable &table;
  std::unordered_map<std::string, unsigned int> numberOf;
};

// A tsv field with the writer's escapes \t, \n and \r decoded; any other
// backslash stands for itself.
std::string tsvField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char d = text[i + 1];
      if (d == 't' || d == 'n' || d == 'r') {
        out.push_back(d == 't' ? '\t' : d == 'n' ? '\n' : '\r');
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

// Splits the records of separated text: for tsv, lines cut at tabs; for
// csv, RFC 4180 records (quoted fields may hold separators, quotes doubled
// and line ends). Each record comes with the line it starts on.
class RecordReader {
public:
  RecordReader(std::string_view text, char separator, const std::string &file)
      : text(text), separator(separator), file(file) {}

  // The next non-blank record, false at the end.
  bool next(std::vector<std::string> &fields, std::size_t &startLine) {
    for (;;) {
      if (at >= text.size())
        return false;
      startLine = line;
      fields.clear();
      bool blank = separator == '\t' ? readTsv(fields) : readCsv(fields);
      if (!blank)
        return true;
    }
  }

private:
  // Consumes one line end (LF, CRLF, or a lone CR) at text[at].
  void endLine() {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
      ++at;
    ++at;
    ++line;
  }

  bool readTsv(std::vector<std::string> &fields) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view whole = text.substr(at, end - at);
    at = end;
    if (at < text.size())
      endLine();
    if (whole.empty())
      return true;
    std::size_t from = 0;
    for (;;) {
      std::size_t tab = whole.find('\t', from);
      fields.push_back(tsvField(whole.substr(from, tab - from)));
      if (tab == std::string_view::npos)
        return false;
      from = tab + 1;
    }
  }

  bool readCsv(std::vector<std::string> &fields) {
    std::string field;
    bool any = false;
    for (;;) {
      if (at < text.size() && text[at] == '"') {
        std::size_t quoteLine = line;
        ++at;
        for (;;) {
          if (at >= text.size())
            throw InputError(file, quoteLine, "quoted field is not closed");
          char c = text[at];
          if (c == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field.push_back('"');
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          if (c == '\n')
            ++line;
          field.push_back(c);
          ++at;
        }
        any = true;
        if (at < text.size() && text[at] != separator && text[at] != '\n' && text[at] != '\r')
          throw InputError(file, line, "text after the closing quote of a field");
      }
      while (at < text.size() && text[at] != separator && text[at] != '\n' && text[at] != '\r')
        field.push_back(text[at++]);
      if (!field.empty())
        any = true;
      if (at < text.size() && text[at] == separator) {
        fields.push_back(std::move(field));
        field.clear();
        any = true;
        ++at;
        continue;
      }
      fields.push_back(std::move(field));
      if (at < text.size())
        endLine();
      return !any;
    }
  }

  std::string_view text;
  char separator;
  const std::string &file;
  std::size_t at = 0;
  std::size_t line = 1;
};

void parseSeparated(std::string_view text, CommunityTable &table) {
  std::size_t headerEnd = text.find_first_of("\r\n");
  std::string_view header = text.substr(0, headerEnd);
  char separator = header.find('\t') != std::string_view::npos ? '\t' : ',';
  RecordReader records(text, separator, table.file);
  std::vector<std::string> fields;
  std::size_t line = 1;
  if (!records.next(fields, line) || fields.size() != 2 || fields[0] != "node" || fields[1].empty())
    throw InputError(table.file, line,
                     "expected the header line node<TAB>COLUMN (or node,COLUMN), as the program "
                     "writes its tables");
  TableBuilder builder(table);
  while (records.next(fields, line)) {
    if (fields.size() != 2)
      throw InputError(table.file, line,
                       "expected 2 fields (node and community), found " +
                           std::to_string(fields.size()));
    builder.add(fields[0], std::move(fields[1]), line);
  }
}

std::size_t lineOfByte(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n')
      ++line;
  return line;
}

std::string jsonLabel(const nlohmann::json &value) {
  std::string text;
  if (value.is_string())
    return value.get<std::string>();
  if (value.is_number_unsigned())
    return std::to_string(value.get<unsigned long long>());
  if (value.is_number_integer())
    return std::to_string(value.get<long long>());
  if (value.is_number_float())
    graphio::appendDouble(text, value.get<double>());
  return text; // empty for null, booleans, arrays and objects: no label
}

void parseJson(std::string_view text, CommunityTable &table) {
  nlohmann::json all;
  try {
    all = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error &e) {
    throw InputError(table.file, lineOfByte(text, e.byte == 0 ? 0 : e.byte - 1), "not valid JSON");
  }
  if (!all.is_array())
    throw InputError(table.file, 0, "expected a JSON array of {\"node\": ..., ...} objects");
  TableBuilder builder(table);
  std::size_t record = 0;
  for (const nlohmann::json &entry : all) {
    ++record;
    std::string where = "record " + std::to_string(record) + ": ";
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("node"))
      throw InputError(table.file, 0,
                       where + "expected an object with \"node\" and one community key");
    const nlohmann::json &node = entry["node"];
    if (!node.is_string())
      throw InputError(table.file, 0, where + "\"node\" is not a string");
    std::string name = node.get<std::string>();
    const nlohmann::json *label = nullptr;
    for (auto it = entry.begin(); it != entry.end(); ++it)
      if (it.key() != "node")
        label = &it.value();
    builder.add(name, jsonLabel(*label), 0, where);
  }
}

} // namespace

CommunityTable parseCommunityTable(std::string_view text, const std::string &file) {
  CommunityTable table;
  table.file = file;
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && (text[first] == '[' || text[first] == '{'))
    parseJson(text, table);
  else
    parseSeparated(text, table);
  return table;
}

CommunityTable readCommunityTable(const std::string &path) {
  graphio::InputSource source(path);
  std::string text;
  source.readAll(text);
  return parseCommunityTable(text, source.displayName());
}

Communities communitiesOfGraph(const graphio::LoadedGraph &graph, const CommunityTable &table,
                               const std::string &graphFile) {
  Communities result;
  result.of.resize(graph.nodeCount());
  std::vector<unsigned int> renumbered(table.communities.count(), graphio::NameTable::npos);
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    unsigned int row = table.nodes.find(graph.name(i));
    if (row == graphio::NameTable::npos)
      throw InputError(table.file, 0,
                       "node " + quoted(graph.name(i)) + " of " + graphFile +
                           " is not in the table");
    unsigned int &c = renumbered[table.communities.of[row]];
    if (c == graphio::NameTable::npos) {
      c = result.count();
      result.labels.push_back(table.communities.labels[table.communities.of[row]]);
    }
    result.of[i] = c;
  }
  if (table.size() != graph.nodeCount())
    for (unsigned int row = 0; row < table.size(); ++row)
      if (graph.names.find(table.nodes.name(row)) == graphio::NameTable::npos)
        throw InputError(table.file, table.line[row],
                         "node " + quoted(table.nodes.name(row)) + " is not in " + graphFile);
  return result;
}

MatchedPartitions matchTables(const CommunityTable &first, const CommunityTable &second) {
  MatchedPartitions matched;
  matched.first = first.communities.of;
  matched.second.resize(first.size());
  for (unsigned int row = 0; row < first.size(); ++row) {
    unsigned int other = second.nodes.find(first.nodes.name(row));
    if (other == graphio::NameTable::npos)
      throw InputError(first.file, first.line[row],
                       "node " + quoted(first.nodes.name(row)) + " is not in " + second.file);
    matched.second[row] = second.communities.of[other];
  }
  if (second.size() != first.size())
    for (unsigned int row = 0; row < second.size(); ++row)
      if (first.nodes.find(second.nodes.name(row)) == graphio::NameTable::npos)
        throw InputError(second.file, second.line[row],
                         "node " + quoted(second.nodes.name(row)) + " is not in " + first.file);
  return matched;
}

} // namespace vmr::analysis
