#include "analysis/partition/Partition.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace vmr::analysis {

namespace {

// Q from each community's inside and degree sums and the total m; NaN for
// m = 0.
double modularityOf(const std::vector<double> &inside, const std::vector<double> &degree,
                    double m) {
  if (m == 0)
    return std::nan("");
  double q = 0;
  for (std::size_t c = 0; c < inside.size(); ++c) {
    double share = degree[c] / (2 * m);
    q += inside[c] / m - share * share;
  }
  return q;
}

} // namespace

PartitionStats partitionStats(const graphio::LoadedGraph &graph,
                              const graphio::NodeResult &result) {
  unsigned int n = graph.nodeCount();
  // Dense community numbers, in order of first appearance.
  std::vector<unsigned int> community(n);
  std::vector<unsigned int> sizes;
  std::unordered_map<double, unsigned int> numberOf;
  numberOf.reserve(n);
  for (unsigned int i = 0; i < n; ++i) {
    double v = result.values[i];
    if (v == 0)
      v = 0; // -0 and +0 are one community
    auto [it, inserted] = numberOf.emplace(v, static_cast<unsigned int>(sizes.size()));
    if (inserted)
      sizes.push_back(0);
    community[i] = it->second;
    ++sizes[it->second];
  }

  PartitionStats stats;
  stats.communities = static_cast<unsigned int>(sizes.size());
  for (unsigned int s : sizes) {
    if (s > stats.largest)
      stats.largest = s;
    if (s == 1)
      ++stats.singletons;
  }

  const vmr::Graph &g = *graph.graph;
  const vmr::DoubleProperty *weights = graph.weights.get();
  std::vector<double> inside(sizes.size(), 0.0), degree(sizes.size(), 0.0);
  std::vector<double> insideWeight, degreeWeight;
  double totalWeight = 0;
  if (weights != nullptr) {
    insideWeight.assign(sizes.size(), 0.0);
    degreeWeight.assign(sizes.size(), 0.0);
  }
  for (vmr::edge e : g.edges()) {
    unsigned int a = community[graph.indexOf(g.source(e))];
    unsigned int b = community[graph.indexOf(g.target(e))];
    degree[a] += 1;
    degree[b] += 1;
    if (a == b)
      inside[a] += 1;
    if (weights != nullptr) {
      const double w = weights->getEdgeValue(e);
      totalWeight += w;
      degreeWeight[a] += w;
      degreeWeight[b] += w;
      if (a == b)
        insideWeight[a] += w;
    }
  }
  stats.unweightedModularity = modularityOf(inside, degree, static_cast<double>(g.numberOfEdges()));
  stats.weighted = weights != nullptr;
  stats.modularity = stats.weighted ? modularityOf(insideWeight, degreeWeight, totalWeight)
                                    : stats.unweightedModularity;
  return stats;
}

} // namespace vmr::analysis
