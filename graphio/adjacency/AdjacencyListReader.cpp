/*
 * Reads three adjacency text forms into a graph in two phases. First each line goes to the handler
 * of its form, which enters names in the name table and collects edges as index pairs with their
 * weight text and line number. Once the lines have run out, parse() creates the nodes, passes on
 * the edges in the collected order, and then adds and stores the weights. The multiline and LGL
 * handlers carry the current node from line to line in owner.
 */
#include "graphio/adjacency/AdjacencyListReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/text/TextLines.h"

#include <charconv>
#include <vector>

namespace vmr::graphio {

namespace {

// The weight is a view of the line's text, not a copy, so that text must stay valid until parse()
// has handed the weights over. The line number is kept because weights are handled after reading
// has moved on.
struct RawEdge {
  unsigned int source, target;
  std::string_view weight; // "" for none
  std::size_t line;
};

class AdjacencyParser {
public:
  // The weights member takes this->notes because the parameter has been moved from by then; notes
  // must stay declared before weights. The file name is held by reference and must outlive the
  // parser.
  AdjacencyParser(AdjacencyForm form, std::string_view content, const std::string &file,
                  NoteSink notes, const ReadOptions &options)
      : form(form), lines(content, file), file(file), notes(std::move(notes)),
        weights(options, file, this->notes) {}

  // Can run once per parser, as it moves the result out.
  LoadedGraph parse();

private:
  [[noreturn]] void fail(const std::string &reason) const {
    throw InputError(file, lines.number(), reason);
  }
  unsigned int node(std::string_view name) {
    if (name.size() > limits::maxNameBytes)
      fail("a node name is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
    auto [index, added] = result.names.insert(name);
    // Tested only for a new name, so lines may go on naming known nodes once the limit is reached.
    if (added && result.names.size() > limits::maxNodes)
      fail("more than " + std::to_string(limits::maxNodes) + " nodes");
    return index;
  }
  void edge(unsigned int s, unsigned int t, std::string_view weight) {
    if (edges.size() >= limits::maxEdges)
      fail("more than " + std::to_string(limits::maxEdges) + " edges");
    edges.push_back(RawEdge{s, t, weight, lines.number()});
  }
  // The line without a networkx comment: from '#' on.
  static std::string_view uncommented(std::string_view text) {
    return text.substr(0, text.find('#'));
  }
  void adjlistLine(std::string_view text);
  void multilineLine(std::string_view text);
  void lglLine(std::string_view text);
  std::string_view dictWeight(std::string_view dict);

  AdjacencyForm form;
  TextLines lines;
  const std::string &file;
  NoteSink notes;
  EdgeWeights weights;
  LoadedGraph result;
  std::vector<RawEdge> edges;
  // Multiline: the node whose neighbour lines follow, and how many are left.
  unsigned int owner = 0;
  // Zero means that the next line with content is a node line; otherwise it is a neighbour line of
  // owner.
  unsigned long long left = 0;
  std::size_t ownerLine = 0;
  // LGL: whether a "# u" line has come.
  bool inBlock = false;
  bool notedData = false;
};

LoadedGraph AdjacencyParser::parse() {
  std::string_view text;
  while (lines.next(text)) {
    switch (form) {
    case AdjacencyForm::AdjList:
      adjlistLine(text);
      break;
    case AdjacencyForm::MultilineAdjList:
      multilineLine(text);
      break;
    case AdjacencyForm::Lgl:
      lglLine(text);
      break;
    }
  }
  // Reported at the node line that gave the count, since the reader itself now stands at the end
  // of the file.
  if (left > 0)
    throw InputError(file, ownerLine,
                     "node '" + printable(result.name(owner).substr(0, 64)) + "' announces " +
                         std::to_string(left) + " more neighbour lines than the file has");
  result.createNodes();
  for (std::size_t k = 0; k < edges.size(); ++k) {
    result.keepEdge(edges[k].source, edges[k].target);
    // Weights are filed under k, the edge's place in the order of keepEdge() calls, so both must
    // follow the same sequence.
    if (!edges[k].weight.empty())
      weights.add(k, edges[k].weight, edges[k].line);
  }
  result.addKeptEdges();
  weights.store(result);
  // The result is a member, so a plain return would copy it instead of moving.
  return std::move(result);
}

void AdjacencyParser::adjlistLine(std::string_view text) {
  Words words(uncommented(text));
  std::string_view word;
  if (!words.next(word))
    return;
  // The first word is entered before its neighbours, so "a b c" numbers a, b, c in that order and
  // gives a-b and a-c, while "a" alone still makes a node.
  const unsigned int u = node(word);
  while (words.next(word))
    edge(u, node(word), {});
}

// The 'weight' of a dict networkx wrote with repr(): {'weight': 2.5, ...}.
std::string_view AdjacencyParser::dictWeight(std::string_view dict) {
  if (dict.empty())
    return {};
  if (dict.front() != '{' || dict.back() != '}')
    fail("'" + printable(dict.substr(0, 64)) +
         "' is not the edge data networkx writes "
         "({'weight': 2.5})");
  // This is a text search, not a dict parser: the value runs from the key to the next ',' or '}'.
  // From {'weight': 2.5, 'x': 1} it takes "2.5", and the comma triggers the note about other data,
  // given once per parse.
  for (std::string_view key : {"'weight':", "\"weight\":"}) {
    std::size_t at = dict.find(key);
    if (at == std::string_view::npos)
      continue;
    std::string_view rest = dict.substr(at + key.size());
    while (!rest.empty() && rest.front() == ' ')
      rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ',' && rest[end] != '}')
      ++end;
    std::string_view value = rest.substr(0, end);
    while (!value.empty() && value.back() == ' ')
      value.remove_suffix(1);
    if (dict.find(',') != std::string_view::npos && !notedData) {
      notedData = true;
      if (notes)
        notes(location(file, lines.number()) + "note: edge data other than the weight is not read");
    }
    // An empty value would pass for an edge without a weight in parse(); "?" makes it reach
    // weights.add() instead.
    return value.empty() ? std::string_view("?") : value;
  }
  if (dict != "{}" && !notedData) {
    notedData = true;
    if (notes)
      notes(location(file, lines.number()) + "note: edge data other than the weight is not read");
  }
  return {};
}

void AdjacencyParser::multilineLine(std::string_view text) {
  std::string_view line = uncommented(text);
  Words words(line);
  std::string_view first;
  if (!words.next(first))
    return;
  if (left == 0) {
    std::string_view count;
    if (!words.next(count) || !words.done())
      fail("a node line of a multiline adjacency list is 'NODE COUNT'");
    // The count must use up the whole word, so "3x" is refused. A count of 0 is accepted and
    // leaves the next line to be read as another node line.
    auto [to, ec] = std::from_chars(count.data(), count.data() + count.size(), left);
    if (ec != std::errc() || to != count.data() + count.size())
      fail("'" + printable(count.substr(0, 32)) + "' is not a count of neighbour lines");
    owner = node(first);
    ownerLine = lines.number();
    return;
  }
  // "v {data}": the data is the rest of the line, blanks and all.
  const std::size_t start = static_cast<std::size_t>(first.data() - line.data()) + first.size();
  // The word is a view into line, so the pointer difference gives its offset. The rest is taken
  // uncut because a dict contains blanks that Words would split at.
  std::string_view dict = line.substr(start);
  while (!dict.empty() && (dict.front() == ' ' || dict.front() == '\t'))
    dict.remove_prefix(1);
  while (!dict.empty() && (dict.back() == ' ' || dict.back() == '\t'))
    dict.remove_suffix(1);
  edge(owner, node(first), dictWeight(dict));
  --left;
}

void AdjacencyParser::lglLine(std::string_view text) {
  Words words(text);
  std::string_view first;
  if (!words.next(first))
    return;
  // Here '#' marks a node line and is not stripped as a comment. It must stand as a word of its
  // own: "# a" opens a block, whereas "#a" is read as a neighbour name.
  if (first == "#") {
    std::string_view name;
    if (!words.next(name) || !words.done())
      fail("an LGL node line is '# NODE'");
    owner = node(name);
    inBlock = true;
    return;
  }
  // Without this test the edge would be attached to index 0, the initial value of owner.
  if (!inBlock)
    fail("an LGL edge line before the first '# NODE' line: not an LGL file");
  std::string_view weight;
  // The weight is optional, so the result is not tested: with one field the weight stays empty,
  // which parse() takes as none. A third field is caught by the done() test.
  words.next(weight);
  if (!words.done())
    fail("an LGL edge line is 'NEIGHBOUR [WEIGHT]'");
  edge(owner, node(first), weight);
}

} // namespace

LoadedGraph readAdjacencyList(AdjacencyForm form, std::string_view content, const std::string &file,
                              NoteSink notes, const ReadOptions &options) {
  return AdjacencyParser(form, content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
