/*
 * Turns GML text into a LoadedGraph in one forward pass. Lexer cuts the text into tokens, and
 * GmlParser descends through the graph, node and edge lists, gathering declarations, edges and
 * attribute text. Ids from declarations and from edge ends share one table, so an edge can come
 * before its nodes; only after the last token does parse() look for undeclared ids, name the
 * nodes, add the edges and build the attribute columns, whose types depend on all their values.
 * Nodes and edges are numbered by their place in the file, and that number ties attributes and
 * weights to them.
 */
#include "graphio/gml/GmlReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/graph/NodeNaming.h"
#include "graphio/text/TextCodec.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace vmr::graphio {

namespace {

// Key is any bare word, whether it stands as a key or as a value. Integer, Real and String also
// serve as the types of a RawColumn.
enum class Kind { End, Key, Integer, Real, String, Open, Close };

// The text is a view into the content given to the Lexer, so a token stays usable after later
// next() calls, for as long as that content lives.
struct Token {
  Kind kind;
  // Character references are still undecoded here; scalarText() and idOf() decode them.
  std::string_view text; // a string's body, without its quotes
  std::size_t line;
};

inline bool isAlpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Moves forward only, with no way to put a token back: whoever takes a token must deal with it.
class Lexer {
public:
  Lexer(std::string_view content, const std::string &file)
      : p(content.data()), end(content.data() + content.size()), file(file) {
    // The size is tested first so that memcmp never reads past a shorter input.
    if (content.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
      p += 3;
  }

  [[noreturn]] void fail(std::size_t at, const std::string &reason) const {
    throw InputError(file, at, reason);
  }

  // At the end of the text p stays put, so further calls keep returning End.
  Token next() {
    for (;;) {
      while (p < end && isSpace(*p)) {
        // Only LF counts a line, so CRLF counts once.
        if (*p == '\n')
          ++line;
        ++p;
      }
      if (p < end && *p == '#') {
        const void *nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        // Stops on the LF, not past it, so that the blank-skipping loop above counts that line.
        p = nl != nullptr ? static_cast<const char *>(nl) : end;
        continue;
      }
      break;
    }
    if (p == end)
      return {Kind::End, {}, line};
    const char *start = p;
    char c = *p;
    if (c == '[' || c == ']') {
      ++p;
      return {c == '[' ? Kind::Open : Kind::Close, std::string_view(start, 1), line};
    }
    if (c == '"') {
      // A string may span lines; the token, and the error for a missing end quote, carry the line
      // where it opened.
      std::size_t startLine = line;
      const char *q = ++p;
      while (q < end && *q != '"') {
        if (*q == '\n')
          ++line;
        else if (*q == '\0')
          fail(line, "NUL byte in a string (is this a binary file?)");
        ++q;
      }
      if (q == end)
        fail(startLine, "unterminated string");
      p = q + 1;
      return {Kind::String, std::string_view(start + 1, static_cast<std::size_t>(q - start - 1)),
              startLine};
    }
    if (isAlpha(c))
      return word(start);
    if (isDigit(c) || c == '+' || c == '-' || c == '.')
      return number(start);
    fail(line, "unexpected character " + describeByte(static_cast<unsigned char>(c)));
  }

private:
  Token word(const char *start) {
    // The first character was tested by the caller. When number() calls, start lies one byte
    // earlier, on the sign, so "-INF" comes out as one word.
    while (p < end && (isAlpha(*p) || isDigit(*p)))
      ++p;
    return {Kind::Key, std::string_view(start, static_cast<std::size_t>(p - start)), line};
  }

  Token number(const char *start) {
    if ((*p == '+' || *p == '-') && p + 1 < end && isAlpha(p[1])) {
      // +INF, -INF: words that stand for values
      ++p;
      return word(start);
    }
    if (*p == '+' || *p == '-')
      ++p;
    // digits becomes true for a digit on either side of the point: ".5" and "5." are reals, a lone
    // "." or "-" is malformed.
    bool digits = false, real = false;
    while (p < end && isDigit(*p)) {
      ++p;
      digits = true;
    }
    if (p < end && *p == '.') {
      real = true;
      ++p;
      while (p < end && isDigit(*p)) {
        ++p;
        digits = true;
      }
    }
    // The exponent is taken only if it has a digit. In "1e+" p stays on the 'e', and the check
    // below then refuses the number.
    if (digits && p < end && (*p == 'e' || *p == 'E')) {
      const char *q = p + 1;
      if (q < end && (*q == '+' || *q == '-'))
        ++q;
      if (q < end && isDigit(*q)) {
        real = true;
        p = q;
        while (p < end && isDigit(*p))
          ++p;
      }
    }
    // A number must be followed by a blank, a bracket, a quote, a comment or the end; otherwise
    // "12ab" would split into the number 12 and the word ab.
    if (!digits || (p < end && !isSpace(*p) && *p != '[' && *p != ']' && *p != '"' && *p != '#'))
      fail(line, "malformed number");
    return {real ? Kind::Real : Kind::Integer,
            std::string_view(start, static_cast<std::size_t>(p - start)), line};
  }

  const char *p;
  const char *end;
  const std::string &file;
  std::size_t line = 1;
};

std::string describe(const Token &t) {
  switch (t.kind) {
  case Kind::End:
    return "the end of the file";
  case Kind::Open:
    return "'['";
  case Kind::Close:
    return "']'";
  case Kind::String:
    return "a string";
  default:
    return "'" + std::string(t.text) + "'";
  }
}

// The canonical text of an integer id: no '+', no leading zeros, no "-0",
// so that 7, +7 and 007 name the same node.
std::string canonicalInteger(std::string_view text) {
  bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+')
    text.remove_prefix(1);
  // Works on the text alone, so an id may have more digits than an integer type holds. For "-007"
  // the sign is removed, first is 2 and the result is "-7"; for "+0" only zeros remain and it is
  // "0".
  std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos)
    return "0";
  std::string out = negative ? "-" : "";
  out.append(text.substr(first));
  return out;
}

// A key's values before the column's type is known: GML declares none, so
// it is the narrowest that holds every value (integers, then reals, then
// strings, which keep the numbers as the file spells them).
struct RawColumn {
  std::string name;
  Kind kind = Kind::Integer;
  std::size_t last = NameTable::npos; // the element of the latest value
  std::vector<unsigned int> elements;
  std::vector<Kind> kinds;
  std::vector<std::size_t> ends; // value k is text[ends[k-1], ends[k])
  std::string text;
};

// The kind of column a scalar value asks for: an integer beyond 64 bits and
// a word that stands for a real (NAN, -INF) are reals, other words strings.
Kind valueKind(const Token &v) {
  AttributeValue ignored;
  // The parse is only a test of range: 99999999999999999999 does not fit, so it asks for a real
  // column, while its text is kept as written.
  if (v.kind == Kind::Integer && !parseAttributeValue(AttributeType::Long, v.text, ignored))
    return Kind::Real;
  if (v.kind == Kind::Key)
    return parseAttributeValue(AttributeType::Double, v.text, ignored) ? Kind::Real : Kind::String;
  // A quoted "12" is still a String and makes the whole column one of strings.
  return v.kind;
}

// Gathers the values of all nodes, or of all edges, by key. Columns keep the order in which their
// keys first appear.
class RawColumns {
public:
  // Adds the value of element, or returns false when element has one in
  // this column already.
  bool add(std::string_view key, unsigned int element, Kind kind, std::string_view text);
  void build(AttributeTable &table) const;

private:
  std::vector<RawColumn> columns;
  // Holds indices rather than pointers, because columns moves its elements when it grows.
  std::unordered_map<std::string, std::size_t> byName;
};

bool RawColumns::add(std::string_view key, unsigned int element, Kind kind, std::string_view text) {
  // For a new key, columns.size() is the index that the column appended just below will get; for a
  // known key emplace leaves the stored index alone.
  auto [at, inserted] = byName.emplace(std::string(key), columns.size());
  if (inserted) {
    columns.emplace_back();
    columns.back().name = std::string(key);
  }
  RawColumn &c = columns[at->second];
  // Comparing with the latest element is enough to find a repeat, because one node or edge is read
  // to its end before the next begins.
  if (c.last == element)
    return false;
  c.last = element;
  c.elements.push_back(element);
  c.kinds.push_back(kind);
  c.text.append(text);
  c.ends.push_back(c.text.size());
  // The kind only ever widens: the values 1, 2.5, 3 take it from Integer to Real, where the 3
  // leaves it.
  if (kind == Kind::String || c.kind == Kind::String)
    c.kind = Kind::String;
  else if (kind == Kind::Real)
    c.kind = Kind::Real;
  return true;
}

// Must run after the last add(), when each column's kind has settled.
void RawColumns::build(AttributeTable &table) const {
  for (const RawColumn &raw : columns) {
    AttributeType type = raw.kind == Kind::Integer ? AttributeType::Long
                         : raw.kind == Kind::Real  ? AttributeType::Double
                                                   : AttributeType::String;
    AttributeColumn &column = table.column(raw.name, type);
    for (std::size_t k = 0; k < raw.elements.size(); ++k) {
      // With the values 7 and 2.5 the text is "72.5" and ends is {1, 4}: value 0 is the bytes [0,
      // 1), value 1 the bytes [1, 4).
      std::size_t from = k == 0 ? 0 : raw.ends[k - 1];
      std::string_view text = std::string_view(raw.text).substr(from, raw.ends[k] - from);
      column.parse(raw.elements[k], text);
    }
  }
}

class GmlParser {
public:
  // Keeps file by reference and tokens that view content, so both must outlive the parser. The
  // weights take this->notes because the parameter has been moved from by then; this relies on
  // notes being declared before weights.
  GmlParser(std::string_view content, const std::string &file, NoteSink notes,
            const ReadOptions &options)
      : lexer(content, file), file(file), notes(std::move(notes)),
        weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  // The preferred name is an offset and a size, not a view, since preferredNames may move its
  // bytes as it grows.
  struct Declared {
    unsigned int id;    // index in ids
    std::size_t nameAt; // preferred name bytes in preferredNames
    std::size_t nameSize;
    std::size_t line;
  };

  // This and the next two are called once the list's '[' has been taken and return after its
  // matching ']'; open serves for the line in errors.
  void parseGraph(const Token &open);
  void parseNode(const Token &open);
  void parseEdge(const Token &open);
  // A key of a node or edge other than those the reader interprets: a
  // scalar becomes an attribute value of element, a list is skipped.
  void attribute(const Token &key, RawColumns &columns, unsigned int element, const char *what);
  // Skips the value after a key; depth is that of the list holding the key.
  void skipValue(const Token &key, unsigned int depth);
  void skipList(const Token &open, unsigned int depth);
  // The id a node or edge gives, as an index in ids; a reference counts as
  // the first use when the id is new.
  unsigned int idOf(const Token &value, const char *what);
  // The text of a scalar value: a string decoded, a number or word as it is.
  void scalarText(std::string &out, const Token &v) const;
  void checkDepth(const Token &open, unsigned int depth) const {
    if (depth > limits::maxGmlDepth)
      lexer.fail(open.line,
                 "lists nested more than " + std::to_string(limits::maxGmlDepth) + " deep");
  }
  [[noreturn]] void unclosed(const Token &open, const char *what) const {
    lexer.fail(open.line, std::string(what) + " list opened here is never closed");
  }
  void note(std::size_t line, const std::string &text) const {
    if (notes)
      notes(location(file, line) + "note: " + text);
  }

  Lexer lexer;
  const std::string &file;
  NoteSink notes;
  EdgeWeights weights;
  bool directed = false;
  // Ids that are declared and ids that edges name; firstUse and position have one entry for each.
  NameTable ids;
  std::vector<std::size_t> firstUse;  // per id: the line it first appears on
  std::vector<unsigned int> position; // per id: its declaration index, or npos
  std::vector<Declared> declared;
  std::string preferredNames;
  // Pairs of indices in ids, not of node numbers, which may not be known yet.
  std::vector<std::pair<unsigned int, unsigned int>> edges;
  RawColumns nodeColumns, edgeColumns;
  bool notedList = false, notedRepeat = false;
  // Shared by idOf(), attribute() and the edge weight: its content lasts only until the next of
  // them runs.
  std::string scratch;
};

LoadedGraph GmlParser::parse() {
  bool seenGraph = false;
  for (Token t = lexer.next(); t.kind != Kind::End; t = lexer.next()) {
    if (t.kind != Kind::Key)
      lexer.fail(t.line, "expected a key, found " + describe(t));
    if (t.text != "graph") {
      skipValue(t, 0);
      continue;
    }
    Token open = lexer.next();
    if (open.kind != Kind::Open)
      lexer.fail(open.line, "graph must be a list '[ ... ]'");
    if (seenGraph) {
      if (notes)
        notes(location(file, open.line) + "note: only the first graph of the file is read");
      // The list still has to be tokenised to find its end, so a malformed token or an unclosed
      // list in it is an error all the same.
      skipList(open, 1);
    } else {
      seenGraph = true;
      parseGraph(open);
    }
  }
  if (!seenGraph)
    lexer.fail(0, "no 'graph [ ... ]' in the file");

  // Every id an edge names must be declared; report the earliest use.
  std::size_t badLine = 0;
  unsigned int bad = NameTable::npos;
  // An id still without a position can only come from an edge, as parseNode() sets the position of
  // each id it enters.
  for (unsigned int i = 0; i < ids.size(); ++i)
    if (position[i] == NameTable::npos && (bad == NameTable::npos || firstUse[i] < badLine)) {
      bad = i;
      badLine = firstUse[i];
    }
  if (bad != NameTable::npos)
    lexer.fail(badLine,
               "edge names node id '" + printable(ids.name(bad)) + "', which no node declares");

  LoadedGraph result;
  result.directed = directed;
  NodeNaming naming;
  for (const Declared &d : declared) {
    // preferredNames no longer grows, so views into it hold. A node with neither name nor label
    // gives an empty one.
    naming.preferred.push_back(std::string_view(preferredNames).substr(d.nameAt, d.nameSize));
    naming.ids.push_back(ids.name(d.id));
  }
  naming.lineOf = [this](std::size_t i) { return declared[i].line; };
  nameNodes(result.names, naming, file, notes);
  // Turns id indices into node numbers. If an edge from 5 to 3 comes first, ids holds 5 at 0 and 3
  // at 1; when node 3 is then declared before node 5, position is {1, 0} and the edge kept is (1,
  // 0).
  for (const auto &[source, target] : edges)
    result.keepEdge(position[source], position[target]);
  result.addKeptEdges();
  nodeColumns.build(result.attributes.nodes);
  edgeColumns.build(result.attributes.edges);
  weights.store(result);
  return result;
}

void GmlParser::parseGraph(const Token &open) {
  for (;;) {
    Token t = lexer.next();
    if (t.kind == Kind::Close)
      return;
    if (t.kind == Kind::End)
      unclosed(open, "graph");
    if (t.kind != Kind::Key)
      lexer.fail(t.line, "expected a key, found " + describe(t));
    if (t.text == "node" || t.text == "edge") {
      Token list = lexer.next();
      if (list.kind != Kind::Open)
        lexer.fail(list.line, std::string(t.text) + " must be a list '[ ... ]'");
      // The graph list is at depth 1, so a node or edge list is at 2 and a list inside one of
      // those at 3.
      checkDepth(list, 2);
      if (t.text == "node")
        parseNode(list);
      else
        parseEdge(list);
    } else if (t.text == "directed") {
      Token v = lexer.next();
      if (v.kind != Kind::Integer)
        lexer.fail(v.line, "directed must be 0 or 1");
      // Any integer but zero means directed, and a later "directed" replaces an earlier one. It
      // may follow the edges, since parse() reads the flag at the end.
      directed = canonicalInteger(v.text) != "0";
    } else {
      skipValue(t, 1);
    }
  }
}

unsigned int GmlParser::idOf(const Token &v, const char *what) {
  if (v.kind == Kind::Integer) {
    // Integers and strings end as text in the same table: the integer 007 and the string "7" are
    // one node, while the string "007" is another.
    scratch = canonicalInteger(v.text);
  } else if (v.kind == Kind::String) {
    scratch.clear();
    appendDecodedReferences(scratch, v.text);
  } else {
    lexer.fail(v.line, std::string(what) + " must be an integer or a string, found " + describe(v));
  }
  // An empty name could not be told from a missing one in any output.
  if (scratch.empty())
    lexer.fail(v.line, std::string(what) + " is empty");
  if (scratch.size() > limits::maxNameBytes)
    lexer.fail(v.line, std::string(what) + " is longer than " +
                           std::to_string(limits::maxNameBytes) + " bytes");
  auto [index, inserted] = ids.insert(scratch);
  if (inserted) {
    // Indices start at 0, so index maxNodes belongs to the first id too many. Ids that only edges
    // name count as well.
    if (index >= limits::maxNodes)
      lexer.fail(v.line, "more than " + std::to_string(limits::maxNodes) + " node ids");
    // Both vectors must grow with ids, since they are indexed by the same number.
    firstUse.push_back(v.line);
    position.push_back(NameTable::npos);
  }
  return index;
}

// Appends without clearing, so callers pass an empty string or clear it first.
void GmlParser::scalarText(std::string &out, const Token &v) const {
  if (v.kind == Kind::String)
    appendDecodedReferences(out, v.text);
  else
    out.append(v.text);
}

void GmlParser::attribute(const Token &key, RawColumns &columns, unsigned int element,
                          const char *what) {
  Token v = lexer.next();
  if (v.kind == Kind::Open) {
    if (!notedList)
      note(v.line, "list-valued keys such as '" + std::string(key.text) + "' are not kept");
    notedList = true;
    skipList(v, 3);
    return;
  }
  if (v.kind == Kind::Close || v.kind == Kind::End)
    lexer.fail(v.line, "key '" + std::string(key.text) + "' has no value");
  scratch.clear();
  scalarText(scratch, v);
  // The kind comes from the token, the stored text from its decoded form.
  if (!columns.add(key.text, element, valueKind(v), scratch)) {
    if (!notedRepeat)
      note(key.line, std::string(what) + " gives '" + std::string(key.text) +
                         "' more than once; the first value is kept");
    notedRepeat = true;
  }
}

void GmlParser::parseNode(const Token &open) {
  bool hasId = false;
  Token idToken{};
  // The preferred name: "name" (igraph's attribute) before "label".
  std::string name, label;
  bool hasName = false, hasLabel = false;
  // The index this node gets in declared at the end of this method; attributes are filed under it
  // before the id has even been read.
  const unsigned int element = static_cast<unsigned int>(declared.size());
  for (;;) {
    Token t = lexer.next();
    if (t.kind == Kind::Close)
      break;
    if (t.kind == Kind::End)
      unclosed(open, "node");
    if (t.kind != Kind::Key)
      lexer.fail(t.line, "expected a key, found " + describe(t));
    if (t.text == "id") {
      if (hasId)
        lexer.fail(t.line, "node has a second id");
      // Only kept here and resolved after the list closes, so keys may come in any order.
      idToken = lexer.next();
      if (idToken.kind != Kind::Integer && idToken.kind != Kind::String)
        lexer.fail(idToken.line,
                   "node id must be an integer or a string, found " + describe(idToken));
      hasId = true;
      continue;
    }
    if (t.text == "label" || t.text == "name") {
      bool isLabel = t.text == "label";
      Token v = lexer.next();
      if ((isLabel ? hasLabel : hasName))
        lexer.fail(t.line, std::string("node has a second ") + (isLabel ? "label" : "name"));
      // Bare numbers and words are accepted too, as in label 5.
      if (v.kind != Kind::String && v.kind != Kind::Integer && v.kind != Kind::Real &&
          v.kind != Kind::Key)
        lexer.fail(v.line, std::string("node ") + (isLabel ? "label" : "name") +
                               " must be a string, found " + describe(v));
      std::string &text = isLabel ? label : name;
      scalarText(text, v);
      (isLabel ? hasLabel : hasName) = true;
      if (text.size() > limits::maxNameBytes)
        lexer.fail(v.line, std::string("node ") + (isLabel ? "label" : "name") +
                               " is longer than " + std::to_string(limits::maxNameBytes) +
                               " bytes");
      // The result can be ignored: a second label or name was refused above, so the column has no
      // value for this node yet.
      nodeColumns.add(t.text, element, valueKind(v), text);
      continue;
    }
    attribute(t, nodeColumns, element, "a node");
  }
  if (!hasId)
    lexer.fail(open.line, "node without an id");
  unsigned int id = idOf(idToken, "node id");
  // An id that so far only edges have named is in ids but has no position, so it passes as a first
  // declaration.
  if (position[id] != NameTable::npos)
    lexer.fail(idToken.line, "duplicate node id '" + printable(ids.name(id)) +
                                 "' (first declared on line " +
                                 std::to_string(declared[position[id]].line) + ")");
  position[id] = static_cast<unsigned int>(declared.size());
  const std::string &preferred = name.empty() ? label : name;
  // The offset is taken before the bytes are appended: the names "ab" and "c" are recorded as (0,
  // 2) and (2, 1).
  declared.push_back(Declared{id, preferredNames.size(), preferred.size(), idToken.line});
  preferredNames += preferred;
}

void GmlParser::parseEdge(const Token &open) {
  unsigned int ends[2] = {NameTable::npos, NameTable::npos};
  // The index this edge gets in edges below, and so its number for weights and attributes.
  const unsigned int element = static_cast<unsigned int>(edges.size());
  for (;;) {
    Token t = lexer.next();
    if (t.kind == Kind::Close)
      break;
    if (t.kind == Kind::End)
      unclosed(open, "edge");
    if (t.kind != Kind::Key)
      lexer.fail(t.line, "expected a key, found " + describe(t));
    int end = t.text == "source" ? 0 : t.text == "target" ? 1 : -1;
    if (end < 0) {
      if (t.text == "weight") {
        // Read here and kept as an attribute as well.
        Token v = lexer.next();
        if (v.kind == Kind::Open || v.kind == Kind::Close || v.kind == Kind::End)
          lexer.fail(v.line, "edge weight must be a number, found " + describe(v));
        scratch.clear();
        scalarText(scratch, v);
        weights.add(element, scratch, v.line);
        // Unlike other keys, a repeated weight is an error rather than a note, since it would
        // leave the edge's weight in doubt.
        if (!edgeColumns.add(t.text, element, valueKind(v), scratch))
          lexer.fail(t.line, "edge has a second weight");
        continue;
      }
      attribute(t, edgeColumns, element, "an edge");
      continue;
    }
    if (ends[end] != NameTable::npos)
      lexer.fail(t.line, "edge has a second " + std::string(t.text));
    // A missing value needs no check here: idOf() refuses every token but an integer or a string,
    // including ']' and the end.
    ends[end] = idOf(lexer.next(), end == 0 ? "edge source" : "edge target");
  }
  if (ends[0] == NameTable::npos)
    lexer.fail(open.line, "edge without a source");
  if (ends[1] == NameTable::npos)
    lexer.fail(open.line, "edge without a target");
  if (edges.size() >= limits::maxEdges)
    lexer.fail(open.line, "more than " + std::to_string(limits::maxEdges) + " edges");
  edges.emplace_back(ends[0], ends[1]);
}

void GmlParser::skipValue(const Token &key, unsigned int depth) {
  Token v = lexer.next();
  switch (v.kind) {
  case Kind::Open:
    skipList(v, depth + 1);
    return;
  case Kind::Close:
  case Kind::End:
    lexer.fail(v.line, "key '" + std::string(key.text) + "' has no value");
  default:
    return;
  }
}

// Uses a stack of its own instead of recursion. Inside, only the brackets matter: keys and values
// need not pair up.
void GmlParser::skipList(const Token &open, unsigned int depth) {
  checkDepth(open, depth);
  // The lines where the lists still open began, innermost last.
  std::vector<std::size_t> openLines{open.line};
  while (!openLines.empty()) {
    Token t = lexer.next();
    if (t.kind == Kind::Open) {
      openLines.push_back(t.line);
      // openLines already counts the new list: within a list at depth 3, the first nested one
      // makes the size 2 and the depth 3 + 2 - 1 = 4.
      checkDepth(t, depth + static_cast<unsigned int>(openLines.size()) - 1);
    } else if (t.kind == Kind::Close) {
      openLines.pop_back();
    } else if (t.kind == Kind::End) {
      // Names the innermost open list, the last one pushed.
      lexer.fail(openLines.back(), "list opened here is never closed");
    }
  }
}

} // namespace

// A parser serves one text only, as its lexer cannot go back and its tables keep what they
// gathered.
LoadedGraph readGml(std::string_view content, const std::string &file, NoteSink notes,
                    const ReadOptions &options) {
  return GmlParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
