/*
 * Runs the measure once per derived seed, then merges the partitions into one by union-find over
 * the graph's edges. The runs are all collected first, because the consensus and the scores are
 * computed from the whole list; stability and consensusNmi also need the finished consensus.
 */
#include "analysis/measure/ConsensusRun.h"

#include "analysis/measure/MeasureRun.h"

#include <cmath>
#include <cstdint>
#include <numeric>

namespace vmr::analysis {

namespace {

// Groups joined by edges that at least consensusShare of the partitions
// keep together.
Membership majorityGroups(const graphio::LoadedGraph &graph,
                          const std::vector<Membership> &partitions) {
  const unsigned int n = graph.nodeCount();
  std::vector<unsigned int> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  auto find = [&parent](unsigned int v) {
    // Path halving: each step points a node at its grandparent, which shortens later searches. A
    // root is its own parent.
    while (parent[v] != v)
      v = parent[v] = parent[parent[v]];
    return v;
  };
  const WeightedEdges edges = coAssignment(graph, partitions, consensusShare);
  // With 4 runs an edge needs 3 that keep its ends together; with 5 it needs 4, since 3 of 5 is
  // only 0.6.
  for (std::size_t k = 0; k < edges.weights.size(); ++k)
    if (edges.weights[k] >= consensusShare) {
      unsigned int a = find(static_cast<unsigned int>(edges.sources[k]));
      unsigned int b = find(static_cast<unsigned int>(edges.targets[k]));
      // The lower index becomes the root, so a group's root is its lowest node. A node without a
      // kept edge stays a community of its own.
      if (a != b)
        parent[std::max(a, b)] = std::min(a, b);
    }
  Membership roots(n);
  for (unsigned int v = 0; v < n; ++v)
    roots[v] = find(v);
  return renumbered(roots);
}

} // namespace

unsigned int derivedSeed(unsigned int seed, unsigned int k) {
  if (k == 0)
    return seed;
  // SplitMix64's finaliser over (seed, k).
  std::uint64_t x = (std::uint64_t(seed) << 32) ^ k;
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return static_cast<unsigned int>(x >> 32);
}

ConsensusOutcome runConsensus(const MeasureRequest &request, const graphio::LoadedGraph &graph,
                              unsigned int runs, MeasureCancel *cancel) {
  ConsensusOutcome out;
  out.seed = chooseSeed(request.seed);
  MeasureRequest each = request;
  for (unsigned int k = 0; k < runs; ++k) {
    each.seed = derivedSeed(out.seed, k);
    out.runs.push_back(renumbered(each.run(graph, cancel).communities(graph).of));
  }
  out.agreed = agreed(out.runs);
  out.communities = majorityGroups(graph, out.runs);
  out.stability = stability(out.communities, out.runs);
  out.runsNmi = meanPairwiseNmi(out.runs);
  out.consensusNmi = meanNmiTo(out.communities, out.runs);
  return out;
}

} // namespace vmr::analysis
