/*
 * Writes a graph and one value per node as GML text, appended to the sink's buffer. A first pass
 * over the edges settles the header, then nodes and edges follow. Node ids are the graph's
 * indices, which the edges' source and target repeat.
 */
#include "GmlWriter.h"

#include "NumberText.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vmr::cli {

bool hasParallelEdges(const LoadedGraph &graph) {
  const vmr::Graph &g = *graph.graph;
  std::vector<std::uint64_t> pairs;
  pairs.reserve(g.numberOfEdges());
  for (vmr::edge e : g.edges()) {
    std::uint64_t s = graph.indexOf(g.source(e)), t = graph.indexOf(g.target(e));
    // Undirected edges 3-1 and 1-3 both become (1, 3) and count as parallel; directed ones stay
    // distinct.
    if (!graph.directed && t < s)
      std::swap(s, t);
    // Packs both indices into one sortable key, which needs each to fit 32 bits: (1, 2) gives
    // 4294967298.
    pairs.push_back(s << 32 | t);
  }
  std::sort(pairs.begin(), pairs.end());
  // Sorting has put equal keys side by side.
  return std::adjacent_find(pairs.begin(), pairs.end()) != pairs.end();
}

void writeGml(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  const vmr::Graph &g = *graph.graph;
  std::string &text = out.buffer();
  text += "Creator \"vemora\"\ngraph [\n  directed ";
  text += graph.directed ? "1\n" : "0\n";
  if (hasParallelEdges(graph))
    text += "  multigraph 1\n";
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    text += "  node [\n    id ";
    appendInteger(text, i);
    text += "\n    label \"";
    appendGmlString(text, graph.name(i));
    text += "\"\n    ";
    text += result.column;
    text.push_back(' ');
    if (result.integral)
      appendInteger(text, static_cast<long long>(result.values[i]));
    else
      appendGmlReal(text, result.values[i]);
    text += "\n  ]\n";
    out.written();
  }
  for (vmr::edge e : g.edges()) {
    text += "  edge [\n    source ";
    appendInteger(text, graph.indexOf(g.source(e)));
    text += "\n    target ";
    appendInteger(text, graph.indexOf(g.target(e)));
    text += "\n  ]\n";
    out.written();
  }
  text += "]\n";
}

} // namespace vmr::cli
