/*
 * Turns METIS text into an undirected graph in one pass over the lines, then a cross-check. The
 * first line that is neither blank nor a comment sets the counts and flags by which later lines
 * are read, so it must be parsed before any vertex line. Each vertex line sends its neighbours
 * into one of two lists, depending on which end of the edge is speaking. Only when the two lists
 * match pair by pair are nodes and edges created, from the lower ends' list alone. Any violation
 * throws InputError, so no partial graph is returned.
 */
#include "graphio/matrix/MetisReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/text/TextLines.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <vector>

namespace vmr::graphio {

namespace {

// Accepts only a token that is a decimal number from end to end: "12x", "-1", an empty token and a
// value too large for the type all give false.
bool count(std::string_view text, unsigned long long &n) {
  auto [to, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return !text.empty() && ec == std::errc() && to == text.data() + text.size();
}

// One listing of an edge in the line of one of its ends.
struct Listing {
  // Ordering the ends makes both listings of one edge compare equal: vertex 2 naming 3 and vertex
  // 3 naming 2 both give low 1, high 2.
  unsigned int low, high;  // the ends' indices, low < high
  // A view, not a copy: the text must stay valid until parse() hands the weight to EdgeWeights
  // after the last line.
  std::string_view weight; // "" without edge weights
  std::size_t line;
};

// Each constraint becomes a node column of its own, so this caps the columns a header can ask for.
constexpr unsigned long long maxConstraints = 1024;

// Holds the state of a single parse. It keeps a reference to the file name, which must outlive it,
// and weights is built from the member notes because the parameter has been moved from by then.
class MetisParser {
public:
  MetisParser(std::string_view content, const std::string &file, NoteSink notes,
              const ReadOptions &options)
      : content(content), lines(content, file), file(file), notes(std::move(notes)),
        options(options), weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  [[noreturn]] void fail(const std::string &reason) const {
    throw InputError(file, lines.number(), reason);
  }
  void header(std::string_view text);
  void vertexLine(std::string_view text);
  long long integer(std::string_view token, const char *what) const;
  void check();

  std::string_view content;
  TextLines lines;
  const std::string &file;
  NoteSink notes;
  ReadOptions options;
  EdgeWeights weights;
  unsigned long long vertices = 0, declaredEdges = 0, constraints = 0;
  bool edgeWeights = false, sizes = false;
  std::size_t headerLine = 0;
  unsigned int vertex = 0; // vertex lines read
  std::vector<Listing> edges, mirrors;
  LoadedGraph result;
};

LoadedGraph MetisParser::parse() {
  std::string_view text;
  while (lines.next(text)) {
    Words words(text);
    const bool blank = words.done();
    // The blank test must come first, as a blank line has no first character to look at.
    if (!blank && text[text.find_first_not_of(" \t\f\v")] == '%')
      continue;
    if (headerLine == 0) {
      if (!blank)
        header(text);
    } else if (vertex < vertices) {
      // A blank line counts here: it is the line of a vertex without neighbours, and skipping it
      // would shift every later vertex by one.
      vertexLine(text);
    } else if (!blank) {
      fail("more lines than the " + std::to_string(vertices) + " vertices the header declares");
    }
  }
  if (headerLine == 0)
    throw InputError(file, 0, "no header 'VERTICES EDGES [FORMAT [WEIGHTS]]': not a METIS graph");
  // Thrown directly rather than through fail(), which would name the last line read instead of the
  // header's.
  if (vertex < vertices)
    throw InputError(file, headerLine,
                     "the header declares " + std::to_string(vertices) +
                         " vertices, the file has lines for " + std::to_string(vertex));
  check();
  result.createNodes();
  // Position k must match between the kept edges and the weights, so check() may not reorder
  // edges.
  for (std::size_t k = 0; k < edges.size(); ++k) {
    result.keepEdge(edges[k].low, edges[k].high);
    if (edgeWeights)
      weights.add(k, edges[k].weight, edges[k].line);
  }
  result.addKeptEdges();
  weights.store(result);
  // The move is spelled out because result is a member, and it leaves the parser spent.
  return std::move(result);
}

void MetisParser::header(std::string_view text) {
  headerLine = lines.number();
  Words words(text);
  std::string_view n, m, fmt, ncon;
  words.next(n);
  words.next(m);
  const bool hasFmt = words.next(fmt), hasNcon = words.next(ncon);
  if (!count(n, vertices) || !count(m, declaredEdges) || !words.done() ||
      (hasFmt && (fmt.size() > 3 || fmt.find_first_not_of("01") != std::string_view::npos)) ||
      (hasNcon && !count(ncon, constraints)))
    fail("a METIS header is 'VERTICES EDGES [FORMAT [WEIGHTS]]', FORMAT up to three digits 0 "
         "or 1");
  // Pads the format on the left to three digits, so a short one sets the last flags: "1" becomes
  // "001" (edge weights only), "11" becomes "011", and none at all "000".
  const std::string digits = std::string(3 - fmt.size(), '0') + std::string(fmt);
  sizes = digits[0] == '1';
  const bool vertexWeights = digits[1] == '1';
  edgeWeights = digits[2] == '1';
  // Without the vertex weight flag a given count is dropped, so vertexLine() reads no weights even
  // if the header names some. This precedes the limit check, which therefore sees only a count
  // that will be used.
  if (!vertexWeights)
    constraints = 0;
  else if (!hasNcon)
    constraints = 1;
  if (constraints > maxConstraints)
    fail("more than " + std::to_string(maxConstraints) + " weights per vertex");
  const unsigned long long bound = limits::declaredNodesBound(content.size(), options);
  if (vertices > bound || vertices > limits::maxNodes)
    fail("the header declares more vertices than a file of " + std::to_string(content.size()) +
         " bytes may (at most " +
         std::to_string(std::min<unsigned long long>(bound, limits::maxNodes)) + ")");
  if (declaredEdges > limits::maxEdges)
    fail("more than " + std::to_string(limits::maxEdges) + " edges");
}

// Parses as signed and refuses negatives, so the result fits the Long columns; a value beyond long
// long fails too.
long long MetisParser::integer(std::string_view token, const char *what) const {
  long long v = 0;
  auto [to, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || to != token.data() + token.size() || v < 0)
    fail("'" + printable(token.substr(0, 32)) + "' is not a " + what + " (an integer >= 0)");
  return v;
}

void MetisParser::vertexLine(std::string_view text) {
  // The index is zero-based, while vertex, now incremented, is the number used in the node's name
  // and the messages.
  const unsigned int self = vertex++;
  result.names.insert(std::to_string(vertex));
  Words words(text);
  std::string_view token;
  // Fields are told apart by position alone. With format 111 and two constraints, "4 5 6 2 9" is
  // size 4, weights 5 and 6, then neighbour 2 with edge weight 9.
  if (sizes) {
    if (!words.next(token))
      fail("vertex " + std::to_string(vertex) + " has no size");
    result.attributes.nodes.column("size", AttributeType::Long)
        .set(self, AttributeValue{integer(token, "vertex size"), 0, {}});
  }
  for (unsigned long long c = 0; c < constraints; ++c) {
    if (!words.next(token))
      fail("vertex " + std::to_string(vertex) + " has fewer than " + std::to_string(constraints) +
           " weights");
    const std::string name = constraints == 1 ? "weight" : "weight" + std::to_string(c + 1);
    result.attributes.nodes.column(name, AttributeType::Long)
        .set(self, AttributeValue{integer(token, "vertex weight"), 0, {}});
  }
  while (words.next(token)) {
    unsigned long long other = 0;
    if (!count(token, other))
      fail("'" + printable(token.substr(0, 32)) + "' is not a vertex number");
    if (other < 1 || other > vertices)
      fail("vertex number " + std::string(token) + " is not between 1 and " +
           std::to_string(vertices));
    // Cannot wrap below zero, since other is at least 1; the narrowing relies on header() having
    // held vertices to limits::maxNodes.
    const unsigned int neighbour = static_cast<unsigned int>(other - 1);
    if (neighbour == self)
      fail("vertex " + std::to_string(vertex) + " lists itself: METIS graphs have no self-loops");
    std::string_view weight;
    if (edgeWeights && !words.next(weight))
      fail("neighbour " + std::string(token) + " has no edge weight");
    // Called only to refuse a bad weight while its line is current; the token itself is kept.
    if (edgeWeights)
      integer(weight, "edge weight");
    Listing listing{std::min(self, neighbour), std::max(self, neighbour), weight, lines.number()};
    // The lower end's listing becomes the edge, the higher end's only its proof. In the line of
    // vertex 2, neighbour 3 goes to edges and neighbour 1 to mirrors.
    std::vector<Listing> &into = self < neighbour ? edges : mirrors;
    if (into.size() >= limits::maxEdges)
      fail("more than " + std::to_string(limits::maxEdges) + " edges");
    into.push_back(listing);
  }
}

// Every edge is listed by both its ends, with one weight.
void MetisParser::check() {
  // Weights compare as text, so both ends must spell the number the same way.
  auto key = [](const Listing &l) { return std::tie(l.low, l.high, l.weight); };
  // Sorts indices instead of edges, whose file order parse() still needs; mirrors are not used
  // again and are sorted in place.
  std::vector<std::size_t> order(edges.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(edges[a]) < key(edges[b]); });
  std::stable_sort(mirrors.begin(), mirrors.end(),
                   [&](const Listing &a, const Listing &b) { return key(a) < key(b); });
  // Walks both sorted lists in step. An edge listed twice by each end pairs up twice and passes.
  for (std::size_t k = 0; k < std::max(order.size(), mirrors.size()); ++k) {
    const Listing *mine = k < order.size() ? &edges[order[k]] : nullptr;
    const Listing *theirs = k < mirrors.size() ? &mirrors[k] : nullptr;
    if (mine != nullptr && theirs != nullptr && key(*mine) == key(*theirs))
      continue;
    // The first listing without its twin, in file order of the two candidates.
    const Listing *lone = mine == nullptr                                  ? theirs
                          : theirs == nullptr || key(*mine) < key(*theirs) ? mine
                                                                           : theirs;
    // Tells whose line holds the listing, and so which one lacks it. If only vertex 2 lists the
    // edge to 1, the message says "2 - 1" is not listed in the line of vertex 1.
    const bool low = lone == mine;
    throw InputError(file, lone->line,
                     "the edge " + std::to_string((low ? lone->low : lone->high) + 1) + " - " +
                         std::to_string((low ? lone->high : lone->low) + 1) +
                         (edgeWeights ? " (weight " + std::string(lone->weight) + ")" : "") +
                         " is not listed in the line of vertex " +
                         std::to_string((low ? lone->high : lone->low) + 1) +
                         (edgeWeights ? " with that weight" : ""));
  }
  // Both lists are equally long by now, so edges alone gives the number of undirected edges.
  if (edges.size() != declaredEdges)
    throw InputError(file, headerLine,
                     "the header declares " + std::to_string(declaredEdges) +
                         " edges, the vertex lines list " + std::to_string(edges.size()));
}

} // namespace

LoadedGraph readMetis(std::string_view content, const std::string &file, NoteSink notes,
                      const ReadOptions &options) {
  return MetisParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
