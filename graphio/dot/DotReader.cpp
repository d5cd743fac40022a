/*
 * Reads one DOT graph from text and builds a LoadedGraph from it. Lexer turns bytes into tokens on
 * demand, with a queue that lets the parser look ahead and give a token back. DotParser descends
 * recursively through statements, edge ends and subgraphs, carrying a stack of open scopes whose
 * last element supplies the defaults for new nodes and edges. Nodes, edges and kept attributes
 * gather in vectors linked by index; only after the closing brace does parse() name and create the
 * nodes, then hand over edges, labels and weights. Faults are thrown as InputError with a line, so
 * no partial graph is returned.
 */
#include "graphio/dot/DotReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/graph/NodeNaming.h"

#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vmr::graphio {

namespace {

enum class Tok {
  Id,
  LBrace,
  RBrace,
  LBracket,
  RBracket,
  Semi,
  Comma,
  Equal,
  Colon,
  Edge, // "--" or "->"
  End
};

struct Token {
  Tok kind = Tok::End;
  std::string text;   // an ID's value; "--" or "->" for an edge operator
  bool plain = false; // an unquoted ID, which may be a keyword
  // The line the token starts on, so a string that spans several lines is reported where it opens.
  std::size_t line = 1;
};

// Bytes from 0x80 up count as letters, which lets UTF-8 names through without decoding them. The
// parameter must be unsigned: as a signed char such a byte would be negative and fail the
// comparison.
bool idStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Holds a view of the content and a reference to the file name, so both must outlive the lexer.
// The scan position (at, lineNo) may be past the tokens the parser has taken, since scanned tokens
// wait in the queue.
class Lexer {
public:
  Lexer(std::string_view content, const std::string &file) : s(content), file(file) {
    // A UTF-8 byte order mark has to be stepped over: its bytes pass idStart(), so it would become
    // part of the first word and 'graph' would no longer match as a keyword.
    if (s.size() >= 3 && std::memcmp(s.data(), "\xEF\xBB\xBF", 3) == 0)
      at = 3;
  }

  // The returned reference is good until that token is taken; callers finish with it, or copy what
  // they need, before take().
  const Token &peek() {
    if (ahead.empty())
      ahead.push_back(scan());
    return ahead.front();
  }
  // At the end of the input scan() yields a new End token each time, so taking past the end keeps
  // returning End.
  Token take() {
    peek();
    Token t = std::move(ahead.front());
    ahead.pop_front();
    return t;
  }
  // Gives a taken token back, to be taken again before the ones peeked.
  void putBack(Token t) { ahead.push_front(std::move(t)); }
  // The line of the scan position, not of the token last taken: it is further down after a peek
  // across a line end. Token::line is where a token starts.
  std::size_t line() const { return lineNo; }

  [[noreturn]] void fail(std::size_t at, const std::string &reason) const {
    throw InputError(file, at, reason);
  }

private:
  void newline() { ++lineNo; }

  // Skips blanks and comments; a '#' line is C preprocessor output.
  void skip() {
    // Scanning can resume in the middle of a line, so the byte before decides whether a '#' may
    // open a comment here. In 'a # b' it may not, and scan() refuses the '#'.
    bool lineStart = at == 0 || s[at - 1] == '\n' || s[at - 1] == '\r';
    while (at < s.size()) {
      char c = s[at];
      if (c == '\n' || c == '\r') {
        // CRLF counts as one line end, as does a lone CR or a lone LF.
        if (c == '\r' && at + 1 < s.size() && s[at + 1] == '\n')
          ++at;
        ++at;
        newline();
        lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++at;
      } else if (c == '\0') {
        fail(lineNo, "NUL byte (is this a binary file?)");
      } else if ((c == '#' && lineStart) || (c == '/' && at + 1 < s.size() && s[at + 1] == '/')) {
        // A '#' line (as the C preprocessor leaves them) or a // comment: to the line end.
        while (at < s.size() && s[at] != '\n' && s[at] != '\r')
          ++at;
      } else if (c == '/' && at + 1 < s.size() && s[at + 1] == '*') {
        // Kept for the error message, because by the time an unclosed comment is noticed lineNo
        // has moved to the end of the file.
        const std::size_t opened = lineNo;
        at += 2;
        for (;;) {
          if (at + 1 >= s.size())
            fail(opened, "a comment '/*' is not closed");
          if (s[at] == '*' && s[at + 1] == '/')
            break;
          countLineEnd();
        }
        at += 2;
        lineStart = false;
      } else {
        return;
      }
    }
  }

  // Steps over one byte, counting a line end (CRLF once).
  void countLineEnd() {
    if (s[at] == '\0')
      fail(lineNo, "NUL byte (is this a binary file?)");
    // At the CR of a CRLF nothing is counted; the next call, on the LF, counts the pair once.
    if (s[at] == '\n' || (s[at] == '\r' && !(at + 1 < s.size() && s[at + 1] == '\n')))
      newline();
    ++at;
  }

  // The limit is tested on the sum before copying, so it also holds for an ID joined from several
  // strings with '+', whose pieces collect in the same text.
  void append(std::string &text, std::string_view piece, std::size_t started) const {
    if (text.size() + piece.size() > limits::maxNameBytes)
      fail(started, "an ID is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
    text.append(piece);
  }

  // A double-quoted string from at (the opening quote).
  void quoted(std::string &text, std::size_t started) {
    ++at;
    for (;;) {
      // Ordinary bytes are copied as one run; the inner loop stops only at a byte that needs a
      // decision.
      std::size_t from = at;
      while (at < s.size() && s[at] != '"' && s[at] != '\\' && s[at] != '\n' && s[at] != '\r' &&
             s[at] != '\0')
        ++at;
      append(text, s.substr(from, at - from), started);
      if (at >= s.size())
        fail(started, "a quoted string is not closed");
      char c = s[at];
      if (c == '"') {
        ++at;
        return;
      }
      if (c == '\\' && at + 1 < s.size() && s[at + 1] == '"') {
        append(text, "\"", started);
        at += 2;
      } else if (c == '\\' && at + 1 < s.size() && (s[at + 1] == '\n' || s[at + 1] == '\r')) {
        ++at; // a backslash before a line end joins the lines
        countLineEnd();
        if (s[at - 1] == '\r' && at < s.size() && s[at] == '\n')
          ++at;
      } else if (c == '\\') {
        append(text, "\\", started);
        ++at;
      } else {
        // What is left here is a bare line end, which belongs to the string, or a NUL, on which
        // countLineEnd() throws.
        append(text, s.substr(at, 1), started);
        countLineEnd();
      }
    }
  }

  // An HTML string from at (the opening '<'), without its outer brackets.
  void html(std::string &text, std::size_t started) {
    ++at;
    // Counts the open angle brackets. For '<<b>x</b>>' the depth runs 1, 2, 1, 2, 1, 0, and the
    // text kept is '<b>x</b>'. The length is tested once, when the outer bracket closes.
    unsigned int depth = 1;
    std::size_t from = at;
    for (;;) {
      if (at >= s.size())
        fail(started, "an HTML string '<...>' is not closed");
      char c = s[at];
      if (c == '<') {
        ++depth;
      } else if (c == '>' && --depth == 0) {
        append(text, s.substr(from, at - from), started);
        ++at;
        return;
      }
      countLineEnd();
    }
  }

  Token scan() {
    skip();
    Token t;
    // Taken after skip(), so blank lines and comments before the token do not count towards it. A
    // token left as it is here has kind End.
    t.line = lineNo;
    if (at >= s.size())
      return t;
    const unsigned char c = static_cast<unsigned char>(s[at]);
    auto single = [&](Tok kind) {
      t.kind = kind;
      ++at;
      return t;
    };
    switch (c) {
    case '{':
      return single(Tok::LBrace);
    case '}':
      return single(Tok::RBrace);
    case '[':
      return single(Tok::LBracket);
    case ']':
      return single(Tok::RBracket);
    case ';':
      return single(Tok::Semi);
    case ',':
      return single(Tok::Comma);
    case '=':
      return single(Tok::Equal);
    case ':':
      return single(Tok::Colon);
    default:
      break;
    }
    // Tested before the numerals, which may also begin with '-': in 'a---1' the first two dashes
    // are the edge operator and '-1' is the next ID.
    if (c == '-' && at + 1 < s.size() && (s[at + 1] == '-' || s[at + 1] == '>')) {
      t.kind = Tok::Edge;
      t.text = s.substr(at, 2);
      at += 2;
      return t;
    }
    t.kind = Tok::Id;
    if (c == '"') {
      // "a" + "b" is one string.
      for (;;) {
        quoted(t.text, t.line);
        // Looking for a '+' may cross comments and line ends. If there is none, position and line
        // go back together; restoring only the position would count those line ends twice.
        std::size_t mark = at, markLine = lineNo;
        skip();
        if (at < s.size() && s[at] == '+') {
          ++at;
          skip();
          if (at < s.size() && s[at] == '"')
            continue;
          fail(lineNo, "'+' must join two quoted strings");
        }
        at = mark;
        lineNo = markLine;
        return t;
      }
    }
    if (c == '<') {
      html(t.text, t.line);
      return t;
    }
    std::size_t from = at;
    if (idStart(c)) {
      while (at < s.size() && (idStart(static_cast<unsigned char>(s[at])) ||
                               isDigit(static_cast<unsigned char>(s[at]))))
        ++at;
      t.plain = true;
    } else if (c == '-' || c == '.' || isDigit(c)) {
      if (s[at] == '-')
        ++at;
      // One point at most and one digit at least: '-.5' and '1.' pass, '-' and '.' do not. In
      // '1.2.3' the loop stops at the second point, which the test after it refuses.
      bool digits = false, point = false;
      while (at < s.size() &&
             (isDigit(static_cast<unsigned char>(s[at])) || (s[at] == '.' && !point))) {
        point = point || s[at] == '.';
        digits = digits || s[at] != '.';
        ++at;
      }
      if (!digits)
        fail(lineNo, "'" + printable(s.substr(from, at - from + 1)) + "' is not a number");
      if (at < s.size() && (idStart(static_cast<unsigned char>(s[at])) || s[at] == '.'))
        fail(lineNo, "'" + printable(s.substr(from, at - from + 1)) +
                         "...' runs a number into a name; quote the ID");
    } else {
      fail(lineNo, "unexpected character " + describeByte(c));
    }
    // Quoted and HTML strings were measured in append(); a plain name or numeral is still a slice
    // of the input and is measured here, before it is copied.
    if (at - from > limits::maxNameBytes)
      fail(t.line, "an ID is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
    t.text = s.substr(from, at - from);
    return t;
  }

  std::string_view s;
  const std::string &file;
  std::size_t at = 0;
  std::size_t lineNo = 1;
  // Tokens scanned or given back but not yet taken, in reading order.
  std::deque<Token> ahead;
};

// word must be in lower case, since only the token's letters are folded. A quoted "graph" has
// plain unset and so stays an ordinary ID.
bool keyword(const Token &t, const char *word) {
  if (t.kind != Tok::Id || !t.plain || t.text.size() != std::strlen(word))
    return false;
  for (std::size_t k = 0; k < t.text.size(); ++k) {
    char c = t.text[k];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k])
      return false;
  }
  return true;
}

// expectId() refuses these words as unquoted IDs. attributes() does not ask, so '[label=node]' is
// read as a label.
bool anyKeyword(const Token &t) {
  for (const char *word : {"graph", "digraph", "subgraph", "node", "edge", "strict"})
    if (keyword(t, word))
      return true;
  return false;
}

using AttrList = std::vector<std::pair<std::string, std::string>>;

struct Attr {
  std::string value;
  std::size_t line = 0;
};

// The attributes this reader keeps, of one node or edge.
struct Kept {
  // An empty optional means not given, which lets a later merge overwrite only what is present.
  std::optional<Attr> name, label, weight;
};

// A (sub)graph being read: its defaults and the nodes it holds.
struct Scope {
  AttrList nodeDefaults, edgeDefaults;
  std::size_t defaultsLine = 0;
  std::vector<unsigned int> members;
  // The same nodes as members, for a quick duplicate test; members itself keeps the order of first
  // appearance, which sets the order of the edges made from a subgraph end.
  std::unordered_set<unsigned int> holds;
  void add(unsigned int node) {
    if (holds.insert(node).second)
      members.push_back(node);
  }
};

// An edge by its ends' indices; its kept attributes, shared by the edges
// of one statement, at an index of DotParser::edgeAttributes.
struct RawEdge {
  unsigned int source, target;
  unsigned int kept; // none: no attribute
  std::size_t line;
};
constexpr unsigned int none = 0xFFFFFFFFu;

// nodes and nodeLines run parallel to the indices that ids gives out, so the three must grow
// together. An edge refers to its ends by those indices and to its attributes by an index rather
// than a pointer, because the vectors reallocate as they grow.
class DotParser {
public:
  DotParser(std::string_view content, const std::string &file, NoteSink notes,
            const ReadOptions &options)
      : lex(content, file), content(content), file(file), notes(std::move(notes)),
        weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  [[noreturn]] void fail(std::size_t line, const std::string &reason) const {
    throw InputError(file, line, reason);
  }
  [[noreturn]] void unexpected(const Token &t, const char *wanted) const {
    std::string what = t.kind == Tok::End ? "the end of the file"
                       : t.kind == Tok::Id
                           ? "'" + printable(std::string_view(t.text).substr(0, 32)) + "'"
                       : t.kind == Tok::Edge ? "'" + t.text + "'"
                                             : "'" + std::string(1, symbolOf(t.kind)) + "'";
    fail(t.line, std::string("expected ") + wanted + ", found " + what);
  }
  static char symbolOf(Tok kind) {
    switch (kind) {
    case Tok::LBrace:
      return '{';
    case Tok::RBrace:
      return '}';
    case Tok::LBracket:
      return '[';
    case Tok::RBracket:
      return ']';
    case Tok::Semi:
      return ';';
    case Tok::Comma:
      return ',';
    case Tok::Equal:
      return '=';
    case Tok::Colon:
      return ':';
    default:
      return '?';
    }
  }
  // Takes an ID that is not an unquoted keyword, or throws naming what was wanted. Quoting a
  // keyword makes it acceptable.
  Token expectId(const char *wanted) {
    Token t = lex.take();
    if (t.kind != Tok::Id || anyKeyword(t))
      unexpected(t, wanted);
    return t;
  }

  void statements(std::vector<Scope> &scopes);
  void statement(std::vector<Scope> &scopes);
  // The nodes of an edge end: a node ID or a subgraph.
  std::vector<unsigned int> edgeEnd(std::vector<Scope> &scopes);
  std::vector<unsigned int> subgraph(std::vector<Scope> &scopes);
  unsigned int nodeId(std::vector<Scope> &scopes);
  AttrList attributes(std::size_t &line);
  void keep(Kept &kept, const AttrList &attrs, std::size_t line, bool node);
  void addEdge(unsigned int s, unsigned int t, unsigned int kept, std::size_t line);

  Lexer lex;
  std::string_view content;
  const std::string &file;
  NoteSink notes;
  // Must stay declared after notes: members are initialised in declaration order, and this one is
  // built from the member notes, the constructor's parameter having been moved from by then.
  EdgeWeights weights;
  bool directed = false, strict = false, notedOthers = false;
  NameTable ids;
  std::vector<Kept> nodes;
  std::vector<std::size_t> nodeLines;
  std::vector<RawEdge> edges;
  std::vector<Kept> edgeAttributes;
  // For a strict graph, the index in edges of each pair of ends already seen; otherwise it stays
  // empty.
  std::map<std::pair<unsigned int, unsigned int>, std::size_t> strictEdges;
  // Filled when a named subgraph's body closes. Only the nodes are recorded, not the defaults that
  // held inside.
  std::unordered_map<std::string, Scope> namedSubgraphs;
};

LoadedGraph DotParser::parse() {
  Token t = lex.take();
  if (keyword(t, "strict")) {
    strict = true;
    t = lex.take();
  }
  if (keyword(t, "digraph"))
    directed = true;
  else if (!keyword(t, "graph"))
    fail(t.line, "a DOT file starts with 'graph', 'digraph' or 'strict'");
  // The graph's name is checked and then dropped.
  if (lex.peek().kind == Tok::Id)
    expectId("a graph name or '{'");
  if (lex.take().kind != Tok::LBrace)
    fail(lex.line(), "expected '{' after the graph's header");
  // The outermost scope is the graph itself, so scopes.back() is valid in every statement.
  std::vector<Scope> scopes(1);
  statements(scopes);
  const Token close = lex.take();
  if (close.kind != Tok::RBrace)
    unexpected(close, "'}'");
  // Only the next token is looked at; what follows it stays unscanned. A byte the lexer cannot
  // accept as that token still fails the read.
  if (lex.peek().kind != Tok::End && notes)
    notes(location(file, lex.peek().line) + "note: only the first graph of the file is read");

  LoadedGraph result;
  result.directed = directed;
  // The preferred names are views into nodes, which must therefore stay unchanged until
  // nameNodes() has returned. An empty view stands for a node without a name attribute.
  NodeNaming naming;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    naming.ids.push_back(ids.name(i));
    naming.preferred.push_back(nodes[i].name ? std::string_view(nodes[i].name->value)
                                             : std::string_view());
  }
  naming.lineOf = [this](std::size_t i) { return nodeLines[i]; };
  nameNodes(result.names, naming, file, notes);
  result.createNodes();
  // The column is asked for only when a label turns up, so a graph without labels never requests
  // it.
  for (unsigned int i = 0; i < nodes.size(); ++i)
    if (nodes[i].label)
      result.attributes.nodes.column("label", AttributeType::String)
          .parse(i, nodes[i].label->value);
  // k numbers an edge throughout: each edge is kept in order, and its weight and label are filed
  // under the same k. Skipping an edge here would shift the attributes of those after it.
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const RawEdge &e = edges[k];
    result.keepEdge(e.source, e.target);
    if (e.kept == none)
      continue;
    const Kept &kept = edgeAttributes[e.kept];
    if (kept.weight)
      weights.add(k, kept.weight->value, kept.weight->line);
    if (kept.label)
      result.attributes.edges.column("label", AttributeType::String).parse(k, kept.label->value);
  }
  result.addKeptEdges();
  weights.store(result);
  return result;
}

// Stops in front of '}' or the end without taking it. The caller takes that token and decides
// whether it is the right one, which is how a missing brace is noticed.
void DotParser::statements(std::vector<Scope> &scopes) {
  for (;;) {
    const Token &t = lex.peek();
    if (t.kind == Tok::RBrace || t.kind == Tok::End)
      return;
    if (t.kind == Tok::Semi) {
      lex.take();
      continue;
    }
    statement(scopes);
  }
}

void DotParser::statement(std::vector<Scope> &scopes) {
  const Token &t = lex.peek();
  // Good only until edgeEnd() is called: opening a subgraph pushes onto scopes and may move its
  // elements. That is why the edge defaults are fetched through scopes.back() again further down.
  Scope &scope = scopes.back();
  const bool isGraph = keyword(t, "graph"), isNode = keyword(t, "node"),
             isEdge = keyword(t, "edge");
  if (isGraph || isNode || isEdge) {
    lex.take();
    if (lex.peek().kind != Tok::LBracket)
      unexpected(lex.peek(), "'[' after an attribute statement");
    std::size_t line = 0;
    AttrList attrs = attributes(line);
    if (isGraph)
      return;
    // Defaults are appended, not replaced. keep() applies them in order, so after 'node [label=a]'
    // and 'node [label=b]' a new node gets b.
    AttrList &defaults = isNode ? scope.nodeDefaults : scope.edgeDefaults;
    for (auto &a : attrs)
      defaults.push_back(std::move(a));
    scope.defaultsLine = line;
    Kept check; // notes the attributes that are not kept, at their line
    keep(check, defaults, line, isNode);
    return;
  }
  if (t.kind == Tok::Id && !anyKeyword(t)) {
    // A graph attribute 'ID = ID', a node, or the first end of an edge.
    Token first = lex.take();
    // Telling 'ID = ID' from a node takes two tokens of lookahead, so the first is taken, the
    // second peeked at, and the first put back in front if no '=' follows.
    if (lex.peek().kind == Tok::Equal) {
      lex.take();
      expectId("a value after '='");
      return;
    }
    lex.putBack(std::move(first));
  }
  const std::size_t line = lex.peek().line;
  // Only a single node may carry an attribute list without an edge. After '{a b}' a '[' is left in
  // place and refused as the start of the next statement; the subgraph could also be empty,
  // leaving no left.front().
  const bool startsWithNode = lex.peek().kind == Tok::Id && !anyKeyword(lex.peek());
  std::vector<unsigned int> left = edgeEnd(scopes);
  if (lex.peek().kind != Tok::Edge) {
    if (startsWithNode && lex.peek().kind == Tok::LBracket) {
      std::size_t attrLine = 0;
      AttrList attrs = attributes(attrLine);
      // Applied over what the node already has from defaults or earlier statements, so the newest
      // value of each attribute wins.
      keep(nodes[left.front()], attrs, attrLine, true);
    }
    return;
  }
  std::vector<std::vector<unsigned int>> ends;
  ends.push_back(std::move(left));
  while (lex.peek().kind == Tok::Edge) {
    Token op = lex.take();
    // Compares with the operator of the other graph kind, so a match is the error.
    if (op.text == (directed ? "--" : "->"))
      fail(op.line, directed ? "'--' in a digraph: its edges are written '->'"
                             : "'->' in an undirected graph: its edges are written '--'");
    ends.push_back(edgeEnd(scopes));
  }
  // Defaults first, then the statement's own list, which overrides them attribute by attribute.
  Kept kept;
  keep(kept, scopes.back().edgeDefaults, scopes.back().defaultsLine, false);
  if (lex.peek().kind == Tok::LBracket) {
    std::size_t attrLine = 0;
    AttrList attrs = attributes(attrLine);
    keep(kept, attrs, attrLine, false);
  }
  // An entry is stored only when something was kept; the whole chain then shares that one index.
  unsigned int keptAt = none;
  if (kept.label || kept.weight) {
    keptAt = static_cast<unsigned int>(edgeAttributes.size());
    edgeAttributes.push_back(std::move(kept));
  }
  // Joins every node of an end with every node of the next. 'a -> {b c} -> d' has the ends [a],
  // [b, c], [d] and gives a->b, a->c, b->d, c->d. An empty subgraph gives no edges.
  for (std::size_t k = 0; k + 1 < ends.size(); ++k)
    for (unsigned int s : ends[k])
      for (unsigned int d : ends[k + 1])
        addEdge(s, d, keptAt, line);
}

std::vector<unsigned int> DotParser::edgeEnd(std::vector<Scope> &scopes) {
  const Token &t = lex.peek();
  if (t.kind == Tok::LBrace || keyword(t, "subgraph"))
    return subgraph(scopes);
  return {nodeId(scopes)};
}

// Returns the nodes an edge at this place joins. It recurses through statements(), and the depth
// limit on scopes keeps that recursion bounded.
std::vector<unsigned int> DotParser::subgraph(std::vector<Scope> &scopes) {
  const std::size_t line = lex.peek().line;
  std::string name;
  bool named = false;
  if (keyword(lex.peek(), "subgraph")) {
    lex.take();
    if (lex.peek().kind == Tok::Id) {
      name = expectId("a subgraph name").text;
      named = true;
    }
  }
  if (lex.peek().kind != Tok::LBrace) {
    // 'subgraph s' alone: the nodes that subgraph holds so far.
    auto found = named ? namedSubgraphs.find(name) : namedSubgraphs.end();
    if (found == namedSubgraphs.end())
      unexpected(lex.peek(), "'{' after 'subgraph'");
    for (unsigned int n : found->second.members)
      for (Scope &s : scopes)
        s.add(n);
    return found->second.members;
  }
  if (scopes.size() >= limits::maxDotDepth)
    fail(line, "subgraphs are nested more than " + std::to_string(limits::maxDotDepth) + " deep");
  lex.take();
  // Starts from copies of the enclosing defaults: changes made inside end with the subgraph and do
  // not reach the statements after it.
  Scope inner;
  inner.nodeDefaults = scopes.back().nodeDefaults;
  inner.edgeDefaults = scopes.back().edgeDefaults;
  inner.defaultsLine = scopes.back().defaultsLine;
  scopes.push_back(std::move(inner));
  statements(scopes);
  const Token close = lex.take();
  if (close.kind != Tok::RBrace)
    unexpected(close, "'}' closing the subgraph");
  // Moved out before the scope is popped. The enclosing scopes need no update, as nodes are
  // entered in every open scope when they are read.
  std::vector<unsigned int> members = std::move(scopes.back().members);
  scopes.pop_back();
  if (named) {
    // Bodies under one name add up: after 'subgraph s {a}' and 'subgraph s {b}', a bare 'subgraph
    // s' stands for a and b.
    Scope &kept = namedSubgraphs[name];
    for (unsigned int n : members)
      kept.add(n);
  }
  return members;
}

// Returns the node's index, creating the node on first sight. At most two ports are taken and
// dropped, so a third ':' is left for the caller and refused.
unsigned int DotParser::nodeId(std::vector<Scope> &scopes) {
  Token t = expectId("a node ID, a subgraph or '}'");
  if (t.text.empty())
    fail(t.line, "a node ID is empty");
  // A port, ':port' or ':port:compass', names a place on the node.
  for (int k = 0; k < 2 && lex.peek().kind == Tok::Colon; ++k) {
    lex.take();
    expectId("a port after ':'");
  }
  auto [index, added] = ids.insert(t.text);
  // Defaults apply only at creation, so a later 'node [...]' leaves existing nodes as they are.
  if (added) {
    if (index >= limits::maxNodes)
      fail(t.line, "more than " + std::to_string(limits::maxNodes) + " nodes");
    nodes.emplace_back();
    nodeLines.push_back(t.line);
    keep(nodes.back(), scopes.back().nodeDefaults, scopes.back().defaultsLine, true);
  }
  // Entered in the whole stack, not just the innermost scope, so that for '{ {a} b }' the outer
  // subgraph holds both a and b.
  for (Scope &s : scopes)
    s.add(index);
  return index;
}

// Reads any run of lists, as in '[a=1][b=2]', into one in reading order, and sets line to that of
// the first '['. Empty lists are accepted.
AttrList DotParser::attributes(std::size_t &line) {
  AttrList out;
  line = lex.peek().line;
  while (lex.peek().kind == Tok::LBracket) {
    lex.take();
    for (;;) {
      const Token &t = lex.peek();
      if (t.kind == Tok::RBracket) {
        lex.take();
        break;
      }
      if (t.kind == Tok::Comma || t.kind == Tok::Semi) {
        lex.take();
        continue;
      }
      // An unclosed list ends up here as well: the End token is not an ID and is reported.
      Token key = lex.take();
      if (key.kind != Tok::Id)
        unexpected(key, "an attribute name or ']'");
      if (lex.peek().kind != Tok::Equal) {
        // 'key' alone means key=true, as Graphviz reads it.
        out.emplace_back(std::move(key.text), "true");
        continue;
      }
      lex.take();
      Token value = lex.take();
      if (value.kind != Tok::Id)
        unexpected(value, "an attribute value");
      out.emplace_back(std::move(key.text), std::move(value.text));
    }
  }
  return out;
}

void DotParser::keep(Kept &kept, const AttrList &attrs, std::size_t line, bool node) {
  for (const auto &[key, value] : attrs) {
    // A later entry replaces an earlier one. The value '\N' clears the label, so a node can also
    // undo a label it got from a default.
    if (key == "label")
      // "\N" stands for the node's name: Graphviz's default label.
      kept.label = value == "\\N" ? std::optional<Attr>() : Attr{value, line};
    else if (node && key == "name")
      kept.name = Attr{value, line};
    else if (!node && key == "weight")
      kept.weight = Attr{value, line};
    else if (!notedOthers) {
      // Set even when there is no sink, and shared by nodes and edges, so the note appears once
      // per file at most.
      notedOthers = true;
      if (notes)
        notes(location(file, line) + "note: attributes other than a node's name and label and "
                                     "an edge's weight and label are not read");
    }
  }
  if (kept.name && node && kept.name->value.size() > limits::maxNameBytes)
    fail(line, "a name is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
}

void DotParser::addEdge(unsigned int s, unsigned int t, unsigned int kept, std::size_t line) {
  if (strict) {
    // In an undirected graph the smaller index goes first, so 5--2 and 2--5 both become the key
    // (2, 5).
    std::pair<unsigned int, unsigned int> key =
        directed || s <= t ? std::make_pair(s, t) : std::make_pair(t, s);
    auto [found, added] = strictEdges.emplace(key, edges.size());
    if (!added) {
      // The same edge again: its attributes updated by the repeat's.
      RawEdge &old = edges[found->second];
      if (kept == none)
        return;
      // The merge goes into a new entry because the old one may be shared. After 'a -- b -- c
      // [weight=2]' and 'a -- b [weight=3]' in a strict graph, b--c must still weigh 2.
      Kept merged = old.kept == none ? Kept() : edgeAttributes[old.kept];
      const Kept &update = edgeAttributes[kept];
      if (update.label)
        merged.label = update.label;
      if (update.weight)
        merged.weight = update.weight;
      old.kept = static_cast<unsigned int>(edgeAttributes.size());
      edgeAttributes.push_back(std::move(merged));
      return;
    }
  }
  // Two subgraphs of 1000 nodes joined by one operator make 1,000,000 edges, so the count is held
  // to a multiple of the file's size as well as to a fixed maximum. The product is formed in
  // unsigned long long to keep it from overflowing a narrower type.
  const unsigned long long bound =
      limits::dotEdgesWithoutBytes +
      static_cast<unsigned long long>(limits::dotEdgesPerByte) * content.size();
  if (edges.size() >= bound || edges.size() >= limits::maxEdges)
    fail(line, "more edges than a DOT file of " + std::to_string(content.size()) +
                   " bytes may make (at most " +
                   std::to_string(std::min<unsigned long long>(bound, limits::maxEdges)) + ")");
  edges.push_back(RawEdge{s, t, kept, line});
}

} // namespace

// content and file need to last only for this call, the length of the parser's life.
LoadedGraph readDot(std::string_view content, const std::string &file, NoteSink notes,
                    const ReadOptions &options) {
  return DotParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
