#include "graphio/table/CommunityTable.h"

#include "graphio/Errors.h"
#include "graphio/input/InputSource.h"
#include "graphio/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <unordered_map>

namespace vmr::graphio {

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
    auto [it, isNew] = numberOf.emplace(label, table.communityCount());
    if (isNew)
      table.labels.push_back(std::move(label));
    table.of.push_back(it->second);
  }

private:
  CommunityTable &table;
  std::unordered_map<std::string, unsigned int> numberOf;
};

// A tsv field with the writer's escapes \t, \n, \r and \\ decoded, exactly
// what appendTsvField encodes; a backslash before anything else (tables
// written by hand) stands for itself.
std::string tsvField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char d = text[i + 1];
      if (d == 't' || d == 'n' || d == 'r' || d == '\\') {
        out.push_back(d == 't' ? '\t' : d == 'n' ? '\n' : d == 'r' ? '\r' : '\\');
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

// Splits the records of separated text: for tabs, lines cut at tabs (the
// fields as they stand); for blanks, lines cut at runs of spaces and tabs;
// for commas, RFC 4180 records (quoted fields may hold separators, quotes
// doubled and line ends). Each record comes with the line it starts on,
// counted from firstLine at the start of text.
class RecordReader {
public:
  RecordReader(std::string_view text, char separator, const std::string &file,
               std::size_t firstLine)
      : text(text), separator(separator), file(file), line(firstLine) {}

  // The next non-blank record, false at the end.
  bool next(std::vector<std::string> &fields, std::size_t &startLine) {
    for (;;) {
      if (at >= text.size())
        return false;
      startLine = line;
      fields.clear();
      bool blank = separator == ',' ? readCsv(fields) : readSplit(fields);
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

  bool readSplit(std::vector<std::string> &fields) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view whole = text.substr(at, end - at);
    at = end;
    if (at < text.size())
      endLine();
    if (separator == ' ') {
      std::size_t from = whole.find_first_not_of(" \t");
      while (from != std::string_view::npos) {
        std::size_t to = whole.find_first_of(" \t", from);
        fields.emplace_back(whole.substr(from, to - from));
        from = to == std::string_view::npos ? to : whole.find_first_not_of(" \t", to);
      }
      return fields.empty();
    }
    if (whole.empty())
      return true;
    std::size_t from = 0;
    for (;;) {
      std::size_t tab = whole.find('\t', from);
      fields.emplace_back(whole.substr(from, tab - from));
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
  std::size_t line;
};

bool wholeNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+'))
    text.remove_prefix(1);
  if (text.empty())
    return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

struct Row {
  std::vector<std::string> fields;
  std::size_t line;
};

// Whether the first of the rows is a header: "node" first, as the program
// writes it, or a word over whole numbers ("id community" above "7 3").
bool firstRowIsHeader(const std::vector<Row> &rows) {
  const std::vector<std::string> &first = rows.front().fields;
  if (first.size() == 2 && first[0] == "node")
    return true;
  if (first.size() != 2 || wholeNumber(first[1]) || rows.size() < 2)
    return false;
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].fields.size() != 2 || !wholeNumber(rows[i].fields[1]))
      return false;
  return true;
}

// The line at the start of text, without its line end.
std::string_view firstLineOf(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

void dropFirstLine(std::string_view &text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos)
    text = {};
  else
    text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
}

bool startsAsComment(std::string_view line) {
  return !line.empty() && (line[0] == '#' || line[0] == '%');
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A record whose first field begins with '#' or '%' is a comment unless it
// reads as a row of the data: two fields, the first more than the mark
// alone ("#python 3" is the node "#python"; "# Nodes: 5", "% community" and
// "#" are comments).
bool isComment(const std::vector<std::string> &fields) {
  if (fields.empty() || !startsAsComment(fields[0]))
    return false;
  return fields.size() != 2 || fields[0].size() == 1 || fields[1].empty();
}

// The separator a data line shows: a tab, a comma, else blanks, where only
// tabs and commas outside a field in double quotes count, so that a quoted
// csv name holding a tab is never cut there. A line holding both keeps the
// one that comes last for the separator, as the community follows it and
// the other belongs to the name ("a<TAB>b,1" is csv, "Smith, J<TAB>2" tsv).
char separatorOf(std::string_view line) {
  char last = ' ';
  bool quoted = false, fieldStart = true;
  for (char c : line) {
    if (quoted)
      quoted = c != '"'; // a doubled quote closes and opens again
    else if (c == '"' && fieldStart)
      quoted = true;
    else if (c == '\t' || c == ',')
      last = c;
    fieldStart = !quoted && (c == '\t' || c == ',' || c == ' ');
  }
  return last;
}

void parseSeparated(std::string_view text, CommunityTable &table) {
  // The separator: the first line that is neither blank nor marked as a
  // comment shows it (a tab, else a comma, else blanks); in a table of marked
  // lines only, any tab or comma among them does.
  std::string_view probe = text, dataLine;
  bool markedTab = false, markedComma = false;
  while (!probe.empty() && dataLine.empty()) {
    std::string_view l = firstLineOf(probe);
    if (!isBlank(l) && !startsAsComment(l))
      dataLine = l;
    markedTab = markedTab || l.find('\t') != std::string_view::npos;
    markedComma = markedComma || l.find(',') != std::string_view::npos;
    dropFirstLine(probe);
  }
  char separator = ' ';
  if (dataLine.empty())
    separator = markedTab ? '\t' : markedComma ? ',' : ' ';
  else
    separator = separatorOf(dataLine);
  RecordReader records(text, separator, table.file, 1);
  std::vector<Row> rows;
  std::vector<std::string> fields;
  std::size_t line = 1;
  // Below the program's own header ("node" first, tabs or commas) every
  // record is a row: the program writes no comments, and a node named "#"
  // or "%" must come back.
  bool ownHeader = false;
  while (records.next(fields, line)) {
    if (!ownHeader && isComment(fields))
      continue;
    if (rows.empty() && separator != ' ' && fields.size() == 2 && fields[0] == "node")
      ownHeader = true;
    rows.push_back({std::move(fields), line});
  }
  if (rows.empty())
    throw InputError(table.file, 1, "no node and community lines found");

  std::size_t first = firstRowIsHeader(rows) ? 1 : 0;
  // The program's own tsv escapes tabs and line ends in its fields.
  bool escaped = separator == '\t' && first == 1 && rows.front().fields[0] == "node";
  if (first == rows.size())
    throw InputError(table.file, rows.front().line, "a header line and no node lines");
  TableBuilder builder(table);
  for (std::size_t i = first; i < rows.size(); ++i) {
    Row &row = rows[i];
    if (row.fields.size() != 2)
      throw InputError(table.file, row.line,
                       "expected 2 fields (node and community), found " +
                           std::to_string(row.fields.size()));
    if (escaped)
      builder.add(tsvField(row.fields[0]), tsvField(row.fields[1]), row.line);
    else
      builder.add(row.fields[0], std::move(row.fields[1]), row.line);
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
    appendDouble(text, value.get<double>());
  return text; // empty for null, booleans, arrays and objects: no label
}

// Finds where and why text is not JSON the parser can hold: a syntax error
// or a number beyond a double's range (which nlohmann throws as
// out_of_range, without a position). Every event but the error is accepted.
class JsonFault : public nlohmann::json_sax<nlohmann::json> {
public:
  std::size_t byte = 0;
  std::string reason = "not valid JSON";

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t &) override { return true; }
  bool string(string_t &) override { return true; }
  bool binary(binary_t &) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t &) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string &token,
                   const nlohmann::detail::exception &e) override {
    byte = position;
    if (e.id == 406)
      reason = "the number " + printable(token) + " is beyond the range of a double";
    return false;
  }
};

void parseJson(std::string_view text, CommunityTable &table) {
  nlohmann::json all;
  try {
    all = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception &) {
    JsonFault fault;
    nlohmann::json::sax_parse(text.begin(), text.end(), &fault);
    throw InputError(table.file, lineOfByte(text, fault.byte == 0 ? 0 : fault.byte - 1),
                     fault.reason);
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
  InputSource source(path);
  std::string text;
  source.readAll(text);
  return parseCommunityTable(text, source.displayName());
}

} // namespace vmr::graphio
