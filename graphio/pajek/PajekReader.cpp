/*
 * Reads the text in one pass and builds the graph only after the last line, since an arcs section
 * anywhere makes the whole graph directed. startSection() sets the section, which decides whether
 * a line goes to vertexLine() or edgeLine(); these fill the labels and the raw edges. Labels and
 * weights are views into the content, or into the arena of unescaped labels, so both must stay
 * alive while parse() runs. parse() then names and creates the nodes and hands on the edges, each
 * weight keyed by its edge's position.
 */
#include "graphio/pajek/PajekReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/graph/NodeNaming.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <vector>

namespace vmr::graphio {

namespace {

inline bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Splits a line into blank-separated tokens, one at a time.
class Tokens {
public:
  explicit Tokens(std::string_view line) : rest(line) {}
  void skipBlanks() {
    while (!rest.empty() && isBlank(rest.front()))
      rest.remove_prefix(1);
  }
  bool done() {
    skipBlanks();
    return rest.empty();
  }
  // Returns an empty token when nothing is left, which vertex() refuses.
  std::string_view next() {
    skipBlanks();
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
      ++end;
    std::string_view token = rest.substr(0, end);
    rest.remove_prefix(end);
    return token;
  }
  // A label: quoted, or else a token. A quoted label ends at the first '"'
  // followed by a blank or the line end that leaves an even number of quotes
  // inside (networkx writes "Carol "CJ" Doe" as it stands), else at the
  // first one so followed; \" inside is a quote and \\ a backslash (igraph
  // writes "Carol \"CJ\" Doe"), their text then kept in arena.
  std::string_view label(std::deque<std::string> &arena) {
    skipBlanks();
    if (rest.empty() || rest.front() != '"')
      return next();
    // Index 0 holds the opening quote, so 0 can mean "not found" for both close and firstClose. In
    // "Carol "CJ" Doe" the quote before CJ is followed by a letter and makes inner 1; the one
    // after it is followed by a blank, but inner is odd, so it only becomes firstClose and makes
    // inner 2; the last one ends the line with inner even and closes the label.
    std::size_t close = 0, firstClose = 0, inner = 0;
    bool escaped = false;
    for (std::size_t q = 1; q < rest.size() && close == 0; ++q) {
      if (rest[q] == '\\' && q + 1 < rest.size() && (rest[q + 1] == '"' || rest[q + 1] == '\\')) {
        escaped = true;
        // Steps over the escaped character, so that an escaped quote neither closes the label nor
        // counts in inner.
        ++q;
      } else if (rest[q] == '"') {
        const bool ends = q + 1 == rest.size() || isBlank(rest[q + 1]);
        if (ends && firstClose == 0)
          firstClose = q;
        if (ends && inner % 2 == 0)
          close = q;
        else
          ++inner;
      }
    }
    // A single quote inside needs this fallback: in "6"x tall" the last quote meets inner at 1, so
    // close stays 0 and firstClose, that same quote, ends the label.
    if (close == 0)
      close = firstClose;
    // No closing quote: the rest of the line, as networkx reads it.
    std::string_view body = close == 0 ? rest.substr(1) : rest.substr(1, close - 1);
    rest = close == 0 ? std::string_view() : rest.substr(close + 1);
    if (!escaped)
      return body;
    // A deque leaves its elements in place when it grows, so the views returned for earlier labels
    // stay valid; a vector could move the strings.
    std::string &text = arena.emplace_back();
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\\' && i + 1 < body.size() && (body[i + 1] == '"' || body[i + 1] == '\\'))
        ++i;
      text.push_back(body[i]);
    }
    return text;
  }

private:
  std::string_view rest;
};

enum class Section { None, Vertices, Edges, Arcs, EdgesList, ArcsList };

// An edge as its line gives it, with ends counted from 0. Whether an undirected one becomes two
// arcs is known only after the last section.
struct RawEdge {
  unsigned int source, target;
  bool undirected;
  std::string_view weight; // "" for none
  std::size_t line;
};

class PajekParser {
public:
  // The parameter notes is moved from, so weights is given the member, which is declared earlier
  // and therefore already set. file is kept by reference and must outlive the parser.
  PajekParser(std::string_view content, const std::string &file, NoteSink notes,
              const ReadOptions &options)
      : content(content), file(file), notes(std::move(notes)), options(options),
        weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  [[noreturn]] void fail(const std::string &reason) const { throw InputError(file, line, reason); }
  // The line is a parameter because a note may concern an earlier line than the current one, as
  // the one on firstUndirected does.
  void note(std::size_t at, const std::string &text) const {
    if (notes)
      notes(location(file, at) + "note: " + text);
  }
  // Returns false when the section ends the network.
  bool startSection(std::string_view text);
  void vertexLine(Tokens &tokens);
  void edgeLine(Tokens &tokens);
  unsigned int vertex(std::string_view token) const;
  void addEdge(unsigned int s, unsigned int t, bool undirected, std::string_view weight);
  void noteIgnoredColumns() {
    if (!notedColumns)
      note(line, "coordinates, shapes and parameters after a vertex label or an edge weight "
                 "are not read");
    notedColumns = true;
  }

  std::string_view content;
  const std::string &file;
  NoteSink notes;
  ReadOptions options;
  EdgeWeights weights;
  std::size_t line = 0;
  Section section = Section::None;
  bool seenVertices = false, notedColumns = false;
  bool hasArcs = false;
  std::size_t firstUndirected = 0; // line of the first edges-section edge
  unsigned int vertexCount = 0;
  std::vector<std::string_view> labels;
  std::deque<std::string> unescaped;   // labels that held escapes, unescaped
  std::vector<std::size_t> labelLines; // 0: no vertex line yet
  std::vector<RawEdge> edges;
};

LoadedGraph PajekParser::parse() {
  const char *p = content.data();
  const char *end = p + content.size();
  if (content.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
    p += 3;
  bool more = true;
  while (more && p < end) {
    const char *eol = p;
    while (eol < end && *eol != '\n' && *eol != '\r')
      ++eol;
    std::string_view text(p, static_cast<std::size_t>(eol - p));
    // LF, CRLF and CR alone each end a line.
    p = eol;
    // The increment consumes the line end whichever it is, and a LF after it only when it was a
    // CR: "\r\n" ends one line, "\n\r" two.
    if (p < end && *p++ == '\r' && p < end && *p == '\n')
      ++p;
    ++line;
    if (text.find('\0') != std::string_view::npos)
      fail("NUL byte in a line (is this a binary file?)");
    Tokens tokens(text);
    // done() must come first: on a blank line find_first_not_of returns npos, which is no valid
    // index. The characters listed must stay the same as those of isBlank().
    if (tokens.done() || text[text.find_first_not_of(" \t\f\v")] == '%')
      continue;
    std::string_view first = text.substr(text.find_first_not_of(" \t\f\v"));
    if (first.front() == '*') {
      more = startSection(first);
      continue;
    }
    if (section == Section::None)
      fail("a line before '*Vertices': not a Pajek network");
    if (section == Section::Vertices)
      vertexLine(tokens);
    else
      edgeLine(tokens);
  }
  if (!seenVertices)
    throw InputError(file, 0, "no '*Vertices' line: not a Pajek network");

  LoadedGraph result;
  result.directed = hasArcs;
  // All numbers are written before any view is taken, since appending can move the buffer. With 10
  // vertices numbers is "12345678910" and numberEnds finishes with 9 and 11, so the last id is the
  // two characters from offset 9.
  std::string numbers;
  std::vector<std::size_t> numberEnds;
  for (unsigned int i = 1; i <= vertexCount; ++i) {
    char digits[16];
    auto [to, ec] = std::to_chars(digits, digits + sizeof digits, i);
    (void)ec;
    numbers.append(digits, to);
    numberEnds.push_back(numbers.size());
  }
  NodeNaming naming;
  naming.idWord = "number";
  for (unsigned int i = 0; i < vertexCount; ++i) {
    std::size_t from = i == 0 ? 0 : numberEnds[i - 1];
    naming.ids.push_back(std::string_view(numbers).substr(from, numberEnds[i] - from));
    naming.preferred.push_back(labels[i]);
  }
  naming.lineOf = [this](std::size_t i) { return labelLines[i]; };
  nameNodes(result.names, naming, file, notes);
  result.createNodes();

  if (hasArcs && firstUndirected != 0)
    note(firstUndirected, "the file has arcs, so the graph is directed: each edge of an "
                          "'*Edges' section is read as two arcs, one each way");
  // Counts the edges kept, not the entries of edges. In a directed graph an undirected edge
  // followed by an arc takes positions 0 and 1, and the arc 2, so a weight is stored once for each
  // way.
  std::size_t position = 0;
  for (const RawEdge &e : edges) {
    for (int way = 0; way < (hasArcs && e.undirected ? 2 : 1); ++way) {
      // Needed besides the check in addEdge(), because edges that become two arcs can pass the
      // limit even when the lines did not.
      if (position >= limits::maxEdges)
        throw InputError(file, e.line, "more than " + std::to_string(limits::maxEdges) + " edges");
      unsigned int s = way == 0 ? e.source : e.target, t = way == 0 ? e.target : e.source;
      result.keepEdge(s, t);
      if (!e.weight.empty())
        weights.add(position, e.weight, e.line);
      ++position;
    }
  }
  result.addKeptEdges();
  weights.store(result);
  return result;
}

bool PajekParser::startSection(std::string_view text) {
  Tokens tokens(text.substr(1));
  std::string_view word = tokens.next();
  // Only the leading letters name the section, so "*Edges:2" is an edges section.
  std::size_t letters = 0;
  while (letters < word.size() && std::isalpha(static_cast<unsigned char>(word[letters])))
    ++letters;
  const std::string name = lowered(word.substr(0, letters));
  if (name == "network") {
    if (seenVertices) {
      note(line, "only the first network of the file is read");
      return false;
    }
    // The section is still None here, so a data line between '*Network' and '*Vertices' fails in
    // parse().
    return true;
  }
  if (name == "vertices") {
    if (seenVertices) {
      note(line, "only the first network of the file is read");
      return false;
    }
    std::string_view count = tokens.next();
    unsigned long long n = 0;
    // from_chars stops at the first character it cannot use, hence the test that the whole token
    // was consumed: "12x" is refused, and so is a number beyond 64 bits, through ec.
    auto [to, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (count.empty() || ec != std::errc() || to != count.data() + count.size())
      fail("'*Vertices' must be followed by the number of vertices");
    const unsigned long long bound = limits::declaredNodesBound(content.size(), options);
    // Tested before the count sizes labels and labelLines, so a short file cannot ask for huge
    // arrays, and while n is still wide: narrowed to 32 bits first, 4294967297 would pass as 1.
    if (n > bound || n > limits::maxNodes)
      fail("'*Vertices " + std::string(count) + "' declares more vertices than a file of " +
           std::to_string(content.size()) + " bytes may (at most " +
           std::to_string(std::min<unsigned long long>(bound, limits::maxNodes)) + ")");
    vertexCount = static_cast<unsigned int>(n);
    labels.assign(vertexCount, std::string_view());
    labelLines.assign(vertexCount, 0);
    seenVertices = true;
    section = Section::Vertices;
    return true;
  }
  Section next = name == "edges"       ? Section::Edges
                 : name == "arcs"      ? Section::Arcs
                 : name == "edgeslist" ? Section::EdgesList
                 : name == "arcslist"  ? Section::ArcsList
                                       : Section::None;
  if (next != Section::None) {
    if (!seenVertices)
      fail("'*" + std::string(word.substr(0, letters)) + "' before '*Vertices'");
    section = next;
    // The section line alone decides, so an arcs section without any arc still makes the graph
    // directed.
    hasArcs = hasArcs || next == Section::Arcs || next == Section::ArcsList;
    return true;
  }
  if (name == "partition" || name == "vector" || name == "permutation" || name == "cluster" ||
      name == "hierarchy") {
    if (!seenVertices)
      fail("'*" + std::string(word.substr(0, letters)) + "' before '*Vertices'");
    note(line, "only the network is read: the '*" + std::string(word.substr(0, letters)) +
                   "' section and what follows are not");
    return false;
  }
  if (name == "matrix")
    fail("Pajek '*Matrix' sections are not read; write the network with '*Edges' or '*Arcs'");
  fail("unknown Pajek section '*" + printable(word.substr(0, 32)) + "'");
}

// Turns a number counted from 1 into the index used by labels, labelLines and the edges: with 3
// vertices "3" gives 2, while "0" and "4" fail.
unsigned int PajekParser::vertex(std::string_view token) const {
  unsigned long long n = 0;
  auto [to, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
  if (token.empty() || ec != std::errc() || to != token.data() + token.size())
    fail("'" + printable(token.substr(0, 32)) + "' is not a vertex number");
  if (n < 1 || n > vertexCount)
    fail("vertex number " + std::string(token) + " is not between 1 and " +
         std::to_string(vertexCount));
  return static_cast<unsigned int>(n - 1);
}

void PajekParser::vertexLine(Tokens &tokens) {
  unsigned int v = vertex(tokens.next());
  // labelLines also marks the vertices seen. Lines count from 1, so 0 is free to mean none, and
  // the mark is set before the label is looked for, so that a line without a label counts too.
  if (labelLines[v] != 0)
    fail("vertex " + std::to_string(v + 1) + " has a second line (the first is line " +
         std::to_string(labelLines[v]) + ")");
  labelLines[v] = line;
  if (tokens.done())
    return;
  std::string_view label = tokens.label(unescaped);
  if (label.size() > limits::maxNameBytes)
    fail("vertex label is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
  labels[v] = label;
  if (!tokens.done())
    noteIgnoredColumns();
}

void PajekParser::addEdge(unsigned int s, unsigned int t, bool undirected,
                          std::string_view weight) {
  if (edges.size() >= limits::maxEdges)
    fail("more than " + std::to_string(limits::maxEdges) + " edges");
  if (undirected && firstUndirected == 0)
    firstUndirected = line;
  edges.push_back(RawEdge{s, t, undirected, weight, line});
}

void PajekParser::edgeLine(Tokens &tokens) {
  bool undirected = section == Section::Edges || section == Section::EdgesList;
  unsigned int s = vertex(tokens.next());
  if (tokens.done())
    fail("an edge line needs two vertex numbers");
  if (section == Section::EdgesList || section == Section::ArcsList) {
    // Each further number makes an edge from the first one, without a weight; a number given twice
    // adds its edge twice.
    while (!tokens.done())
      addEdge(s, vertex(tokens.next()), undirected, {});
    return;
  }
  unsigned int t = vertex(tokens.next());
  std::string_view weight;
  if (!tokens.done()) {
    std::string_view third = tokens.next();
    // A number, or what was meant as one, is a weight; a word starts the
    // parameters.
    double value;
    // The search result is 0 only when the first character is one of those listed. With weights
    // read, every third column goes in here, so a word fails as a bad weight; without, "4.5" is
    // kept unparsed and a word gets the note on ignored columns.
    if (weights.read() || third.find_first_of("0123456789+-.") == 0) {
      if (weights.read() && !parseWeight(third, value))
        fail("edge weight '" + printable(third.substr(0, 64)) + "' is not a finite number >= 0");
      weight = third;
    } else {
      noteIgnoredColumns();
    }
    if (!tokens.done())
      noteIgnoredColumns();
  }
  addEdge(s, t, undirected, weight);
}

} // namespace

// Each call makes its own parser, since parse() does not reset the state it gathers.
LoadedGraph readPajek(std::string_view content, const std::string &file, NoteSink notes,
                      const ReadOptions &options) {
  return PajekParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
