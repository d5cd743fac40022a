/*
 * Condenses a graph to its communities in one pass over the edges, which counts each as internal
 * or external and tallies the external ones per pair in a hash map. The map is then flattened and
 * sorted, as its own order is unspecified.
 */
#include "analysis/partition/CommunityGraph.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace vmr::analysis {

CommunityGraph communityGraph(const graphio::LoadedGraph &graph, const Communities &communities) {
  CommunityGraph result;
  result.sizes = communities.sizes();
  result.internalEdges.assign(communities.count(), 0);
  result.externalEdges.assign(communities.count(), 0);
  std::unordered_map<std::uint64_t, unsigned int> between;
  const vmr::Graph &g = *graph.graph;
  for (vmr::edge e : g.edges()) {
    unsigned int a = communities.of[graph.indexOf(g.source(e))];
    unsigned int b = communities.of[graph.indexOf(g.target(e))];
    if (a == b) {
      ++result.internalEdges[a];
      continue;
    }
    // Counted at both ends, so externalEdges sums to twice the number of crossing edges.
    ++result.externalEdges[a];
    ++result.externalEdges[b];
    if (a > b)
      std::swap(a, b);
    // The smaller number fills the upper 32 bits, so edges from 2 to 1 and from 1 to 2 share a
    // key.
    ++between[(std::uint64_t(a) << 32) | b];
  }
  result.links.reserve(between.size());
  for (const auto &[key, count] : between)
    result.links.push_back(
        {static_cast<unsigned int>(key >> 32), static_cast<unsigned int>(key), count});
  std::sort(result.links.begin(), result.links.end(),
            [](const auto &x, const auto &y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  return result;
}

} // namespace vmr::analysis
