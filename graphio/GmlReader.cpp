/*
 * Reads a GML text held in memory into a graph. Lexer hands out tokens as views into the content,
 * and GmlParser descends from the file to the graph list and its node and edge lists, skipping
 * keys it does not use. An id gets its index the first time a node or an edge gives it, so edges
 * may come before the nodes they name. Names, nodes and edges go into the result only after the
 * end of the text, once every id is known to be declared.
 */
#include "GmlReader.h"

#include "Errors.h"
#include "TextCodec.h"

#include <cstring>
#include <vector>

namespace vmr::graphio {

namespace {

// Key also covers bare words in the place of a value, such as INF, and the signed form +INF.
enum class Kind { End, Key, Integer, Real, String, Open, Close };

struct Token {
  Kind kind;
  std::string_view text; // a string's body, without its quotes
  // For a string, the line of its opening quote.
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

// Moves forward only: a token taken cannot be put back, so the caller has to deal with it or skip
// its value.
class Lexer {
public:
  Lexer(std::string_view content, const std::string &file)
      : p(content.data()), end(content.data() + content.size()), file(file) {
    if (content.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
      p += 3;
  }

  [[noreturn]] void fail(std::size_t at, const std::string &reason) const {
    throw InputError(file, at, reason);
  }

  Token next() {
    for (;;) {
      while (p < end && isSpace(*p)) {
        if (*p == '\n')
          ++line;
        ++p;
      }
      if (p < end && *p == '#') {
        const void *nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        // Stops on the '\n' rather than after it, so that the loop above counts the line.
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
      // A string may span lines, and line moves on with it; the start is kept for the token and
      // for the message about a missing quote.
      std::size_t startLine = line;
      const char *q = ++p;
      // The next quote ends the string, whatever stands before it. Character references stay as
      // written here; the parser decodes them for ids and labels.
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
      // start is at the opening quote and q at the closing one: for "ab" they are 3 apart, and the
      // body is 3 - 1 = 2 bytes.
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
    while (p < end && (isAlpha(*p) || isDigit(*p)))
      ++p;
    return {Kind::Key, std::string_view(start, static_cast<std::size_t>(p - start)), line};
  }

  Token number(const char *start) {
    if ((*p == '+' || *p == '-') && p + 1 < end && isAlpha(p[1])) {
      // +INF, -INF: words that stand for values
      ++p;
      // start is still at the sign, so the Key's text is the whole of +INF.
      return word(start);
    }
    if (*p == '+' || *p == '-')
      ++p;
    // One digit on either side of the point is enough: 5. and .5 are numbers, a lone point or sign
    // is not.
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
    if (digits && p < end && (*p == 'e' || *p == 'E')) {
      // The exponent is taken only when a digit follows. In 1e the 'e' stays unread, and the test
      // below refuses the number.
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
    // A number must end at a blank, bracket, quote, comment or the end of the text, so 12ab is an
    // error and not 12 followed by a key.
    if (!digits || (p < end && !isSpace(*p) && *p != '[' && *p != ']' && *p != '"' && *p != '#'))
      fail(line, "malformed number");
    return {real ? Kind::Real : Kind::Integer,
            std::string_view(start, static_cast<std::size_t>(p - start)), line};
  }

  const char *p;
  const char *end;
  // A reference: the caller's string has to outlive the lexer.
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
  // Named without its body, which may be long.
  case Kind::String:
    return "a string";
  default:
    return "'" + std::string(t.text) + "'";
  }
}

// The canonical text of an integer id: no '+', no leading zeros, no "-0",
// so that 7, +7 and 007 name the same node.
std::string canonicalInteger(std::string_view text) {
  // Needs at least one character, which an Integer token has. It works on the text, so an id of
  // any length is handled without overflow.
  bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+')
    text.remove_prefix(1);
  // For -007 the sign is already off and first is 2, which gives -7; for -0 no digit is left and
  // the result is 0.
  std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos)
    return "0";
  std::string out = negative ? "-" : "";
  out.append(text.substr(first));
  return out;
}

// Holds what the lists declare until parse can build the graph. ids, firstUse and position grow
// together in idOf and share one index; declared has its own, in the order of the node lists,
// which becomes the node order of the result.
class GmlParser {
public:
  GmlParser(std::string_view content, const std::string &file, NoteSink notes)
      : lexer(content, file), file(file), notes(std::move(notes)) {}

  LoadedGraph parse();

private:
  struct Declared {
    unsigned int id;     // index in ids
    // An offset, not a view, because labels may move in memory as it grows.
    std::size_t labelAt; // label bytes in labels
    std::size_t labelSize;
    std::size_t line;
  };

  void parseGraph(const Token &open);
  void parseNode(const Token &open);
  void parseEdge(const Token &open);
  // Skips the value after a key; depth is that of the list holding the key.
  void skipValue(const Token &key, unsigned int depth);
  void skipList(const Token &open, unsigned int depth);
  // The id a node or edge gives, as an index in ids; a reference counts as
  // the first use when the id is new.
  unsigned int idOf(const Token &value, const char *what);
  void checkDepth(const Token &open, unsigned int depth) const {
    if (depth > limits::maxGmlDepth)
      lexer.fail(open.line,
                 "lists nested more than " + std::to_string(limits::maxGmlDepth) + " deep");
  }
  [[noreturn]] void unclosed(const Token &open, const char *what) const {
    // Reports the line of the opening bracket, since the end of the text would not show which list
    // is at fault.
    lexer.fail(open.line, std::string(what) + " list opened here is never closed");
  }

  Lexer lexer;
  const std::string &file;
  NoteSink notes;
  bool directed = false;
  NameTable ids;
  std::vector<std::size_t> firstUse;  // per id: the line it first appears on
  std::vector<unsigned int> position; // per id: its declaration index, or npos
  std::vector<Declared> declared;
  // The labels of all nodes, decoded and laid end to end.
  std::string labels;
  std::vector<std::pair<unsigned int, unsigned int>> edges;
  std::string scratch;
};

LoadedGraph GmlParser::parse() {
  bool seenGraph = false;
  for (Token t = lexer.next(); t.kind != Kind::End; t = lexer.next()) {
    if (t.kind != Kind::Key)
      lexer.fail(t.line, "expected a key, found " + describe(t));
    if (t.text != "graph") {
      // Other keys at the top level, such as Creator, are skipped with their values.
      skipValue(t, 0);
      continue;
    }
    Token open = lexer.next();
    if (open.kind != Kind::Open)
      lexer.fail(open.line, "graph must be a list '[ ... ]'");
    if (seenGraph) {
      if (notes)
        notes(location(file, open.line) + "note: only the first graph of the file is read");
      // A later graph is not read, but its brackets still have to close and its depth is still
      // checked.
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
  for (const Declared &d : declared) {
    // An empty label counts as none, and the node then takes its id as its name.
    std::string_view name =
        d.labelSize > 0 ? std::string_view(labels).substr(d.labelAt, d.labelSize) : ids.name(d.id);
    // Names are all labels or all ids, never a mix after a clash: labels a, b, a on ids 1, 2, 3
    // give the names 1, 2, 3. An unlabelled node's id can clash with another node's label too.
    if (!result.names.insert(name).second) {
      if (notes)
        notes(location(file, d.line) + "note: another node already has the name '" +
              printable(name) + "'; every node is named by its id");
      // Starting again from an empty table gives each name the index of its node. The ids cannot
      // clash, because parseNode refuses a duplicate, so the loop is left after a single note.
      result.names = NameTable();
      for (const Declared &e : declared)
        result.names.insert(ids.name(e.id));
      break;
    }
  }
  for (std::size_t i = 0; i < declared.size(); ++i)
    result.createNode();
  for (const auto &[source, target] : edges)
    result.graph->addEdge(result.nodeAt(position[source]), result.nodeAt(position[target]));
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
      // The graph list is at depth 1, its node and edge lists at 2, and lists within those at 3 or
      // more.
      checkDepth(list, 2);
      if (t.text == "node")
        parseNode(list);
      else
        parseEdge(list);
    } else if (t.text == "directed") {
      Token v = lexer.next();
      if (v.kind != Kind::Integer)
        lexer.fail(v.line, "directed must be 0 or 1");
      // The canonical form makes 0, 00 and -0 alike mean undirected.
      directed = canonicalInteger(v.text) != "0";
    } else {
      skipValue(t, 1);
    }
  }
}

unsigned int GmlParser::idOf(const Token &v, const char *what) {
  // Both kinds end up as text in one table, so 7 and "7" are the same id. A string is not reduced,
  // so "007" is a different one.
  if (v.kind == Kind::Integer) {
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
    if (index >= limits::maxNodes)
      lexer.fail(v.line, "more than " + std::to_string(limits::maxNodes) + " node ids");
    // Both vectors gain an entry for each new id, which keeps every index in ids valid in them.
    firstUse.push_back(v.line);
    position.push_back(NameTable::npos);
  }
  return index;
}

void GmlParser::parseNode(const Token &open) {
  bool hasId = false;
  Token idToken{};
  // The label's bytes go straight to the end of labels. A node takes one label, so they form a
  // single run from labelAt.
  std::size_t labelAt = labels.size(), labelSize = 0;
  bool hasLabel = false;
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
      // Kept until the list closes, since the id may stand before or after the label; its view
      // points into the content and stays valid.
      idToken = lexer.next();
      if (idToken.kind != Kind::Integer && idToken.kind != Kind::String)
        lexer.fail(idToken.line,
                   "node id must be an integer or a string, found " + describe(idToken));
      hasId = true;
    } else if (t.text == "label") {
      Token v = lexer.next();
      if (hasLabel)
        lexer.fail(t.line, "node has a second label");
      if (v.kind == Kind::String)
        appendDecodedReferences(labels, v.text);
      else if (v.kind == Kind::Integer || v.kind == Kind::Real || v.kind == Kind::Key)
        labels.append(v.text);
      else
        lexer.fail(v.line, "node label must be a string, found " + describe(v));
      labelSize = labels.size() - labelAt;
      hasLabel = true;
      if (labelSize > limits::maxNameBytes)
        lexer.fail(v.line,
                   "node label is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
    } else {
      skipValue(t, 2);
    }
  }
  if (!hasId)
    lexer.fail(open.line, "node without an id");
  unsigned int id = idOf(idToken, "node id");
  // An id already in the table need not be a duplicate, as an edge may have named it first; only a
  // filled position shows an earlier declaration.
  if (position[id] != NameTable::npos)
    lexer.fail(idToken.line, "duplicate node id '" + printable(ids.name(id)) +
                                 "' (first declared on line " +
                                 std::to_string(declared[position[id]].line) + ")");
  // Has to come before the push_back: the size at this point is the index the new entry will get.
  position[id] = static_cast<unsigned int>(declared.size());
  declared.push_back(Declared{id, labelAt, labelSize, idToken.line});
}

void GmlParser::parseEdge(const Token &open) {
  // npos marks an end not given yet, both for the check for a second one and for the checks after
  // the loop.
  unsigned int ends[2] = {NameTable::npos, NameTable::npos};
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
      skipValue(t, 2);
      continue;
    }
    if (ends[end] != NameTable::npos)
      lexer.fail(t.line, "edge has a second " + std::string(t.text));
    // Adds the id if it is new and leaves its position open, for a later node list to fill.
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
  // Taking the token already skips a plain value; only a list needs more work. A closing bracket
  // here means that the key stood last in its list without a value.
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

void GmlParser::skipList(const Token &open, unsigned int depth) {
  checkDepth(open, depth);
  // The lines where the lists still open began, innermost last.
  std::vector<std::size_t> openLines{open.line};
  while (!openLines.empty()) {
    Token t = lexer.next();
    if (t.kind == Kind::Open) {
      openLines.push_back(t.line);
      // The size includes the list just opened: inside a list at depth 3, the first inner one
      // makes it 2, and 3 + 2 - 1 = 4.
      checkDepth(t, depth + static_cast<unsigned int>(openLines.size()) - 1);
    } else if (t.kind == Kind::Close) {
      openLines.pop_back();
    } else if (t.kind == Kind::End) {
      lexer.fail(openLines.back(), "list opened here is never closed");
    }
  }
}

} // namespace

LoadedGraph readGml(std::string_view content, const std::string &file, NoteSink notes) {
  // The parser refers to content and file without copying them, and lives only for this call.
  return GmlParser(content, file, std::move(notes)).parse();
}

} // namespace vmr::graphio
