#include "analysis/partition/Partition.h"

#include <vemora/AdjacencyView.h>

#include <omp.h>

#include <algorithm>
#include <atomic>

#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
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

constexpr unsigned int parallelNodes = 1u << 14;

// Dense community numbers in order of first appearance, and the sizes.
// Values that are all whole numbers from 0 to n - 1 (as every measure of ours
// gives) go through a table, others through a hash map.
unsigned int numberCommunities(const std::vector<double> &values, unsigned int n,
                               std::vector<unsigned int> &community,
                               std::vector<unsigned int> &sizes) {
  // A small graph stays on the calling thread: waking a team costs more than
  // its work, and on a loaded machine much more (0.2 s for 34 nodes at a
  // load of 60 on 15 processors, against 0.03 s for the whole process).
  const bool parallel = n >= parallelNodes;
  bool small = true;
#pragma omp parallel for if (parallel) reduction(&& : small) schedule(static)
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i) {
    const double v = values[i];
    small = small && v >= 0 && v < n && v == std::floor(v);
  }
  const unsigned int none = UINT_MAX;
  if (small) {
    // In parallel: the first node of every value (the lowest index), then
    // the values numbered in the order of their first nodes (a count of the
    // first nodes before each), then the sizes.
    std::vector<std::atomic<unsigned int>> first(n);
    std::vector<unsigned int> numberOf(n, none);
    std::vector<std::atomic<unsigned int>> count;
    std::vector<unsigned int> firstsBefore; // per thread of the team
    unsigned int k = 0;
#pragma omp parallel if (parallel)
    {
#pragma omp for schedule(static)
      for (std::int64_t v = 0; v < static_cast<std::int64_t>(n); ++v)
        first[v].store(none, std::memory_order_relaxed);
#pragma omp for schedule(static)
      for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i) {
        std::atomic<unsigned int> &at = first[static_cast<unsigned int>(values[i])];
        unsigned int seen = at.load(std::memory_order_relaxed);
        while (static_cast<unsigned int>(i) < seen &&
               !at.compare_exchange_weak(seen, static_cast<unsigned int>(i),
                                         std::memory_order_relaxed))
          ;
      }
      // Each thread numbers the first nodes of its slice, after those of
      // the slices before it.
      const unsigned int team = static_cast<unsigned int>(omp_get_num_threads());
      const unsigned int me = static_cast<unsigned int>(omp_get_thread_num());
      const unsigned int from = static_cast<unsigned int>(std::uint64_t(n) * me / team);
      const unsigned int to = static_cast<unsigned int>(std::uint64_t(n) * (me + 1) / team);
      auto isFirst = [&](unsigned int i) {
        return first[static_cast<unsigned int>(values[i])].load(std::memory_order_relaxed) == i;
      };
      unsigned int mine = 0;
      for (unsigned int i = from; i < to; ++i)
        mine += isFirst(i);
#pragma omp single
      firstsBefore.assign(std::size_t(team) + 1, 0);
#pragma omp critical
      firstsBefore[me + 1] = mine;
#pragma omp barrier
#pragma omp single
      {
        for (unsigned int t = 0; t < team; ++t)
          firstsBefore[t + 1] += firstsBefore[t];
        k = firstsBefore[team];
        count = std::vector<std::atomic<unsigned int>>(k);
      }
      unsigned int next = firstsBefore[me];
      for (unsigned int i = from; i < to; ++i)
        if (isFirst(i))
          numberOf[static_cast<unsigned int>(values[i])] = next++;
#pragma omp barrier
#pragma omp for schedule(static)
      for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i) {
        const unsigned int number = numberOf[static_cast<unsigned int>(values[i])];
        community[i] = number;
        count[number].fetch_add(1, std::memory_order_relaxed);
      }
    }
    sizes.resize(k);
    for (unsigned int c = 0; c < k; ++c)
      sizes[c] = count[c].load(std::memory_order_relaxed);
    return k;
  }
  std::unordered_map<double, unsigned int> numberOf;
  numberOf.reserve(n);
  for (unsigned int i = 0; i < n; ++i) {
    double v = values[i];
    if (v == 0)
      v = 0; // -0 and +0 are one community
    auto [it, inserted] = numberOf.emplace(v, static_cast<unsigned int>(sizes.size()));
    if (inserted)
      sizes.push_back(0);
    community[i] = it->second;
    ++sizes[it->second];
  }
  return static_cast<unsigned int>(sizes.size());
}

// Edges inside each community and degree sums, counted exactly (whole
// numbers), so that the sums and Q do not depend on how the edges are shared
// out: on several threads, each with its own counts, when the communities
// are few enough for a table per thread, else on one.
void countEdges(const graphio::LoadedGraph &graph, const std::vector<unsigned int> &community,
                std::vector<double> &inside, std::vector<double> &degree) {
  const vmr::Graph &g = *graph.graph;
  const std::size_t k = inside.size();
  const std::int64_t m = static_cast<std::int64_t>(g.numberOfEdges());
  const int threads = omp_get_max_threads();
  std::vector<std::uint64_t> in(k, 0), deg(k, 0);
  const vmr::AdjacencyView *view = dynamic_cast<const vmr::AdjacencyView *>(&g);
  const bool parallel =
      threads > 1 && m >= (1 << 16) && k * std::size_t(threads) <= 2 * community.size() + 4096;
  if (view != nullptr) {
    // Node by node through the host's arrays, one call per node: every edge
    // is an entry of both its ends (a self-loop twice of its node), so the
    // entries inside a community count its edges twice. The host need not
    // list its edges for it.
    const std::vector<vmr::node> &nodes = g.nodes();
    const std::int64_t n = static_cast<std::int64_t>(nodes.size());
#pragma omp parallel if (parallel)
    {
      std::vector<std::uint64_t> myIn(k, 0), myDeg(k, 0);
#pragma omp for schedule(dynamic, 4096) nowait
      for (std::int64_t p = 0; p < n; ++p) {
        const unsigned int a = community[graph.indexOf(nodes[p])];
        const vmr::AdjacencyView::Entries e = view->entries(static_cast<unsigned int>(p));
        std::uint64_t same = 0;
        for (unsigned int j = 0; j < e.size; ++j)
          same += community[graph.indexOf(e.opposites[j])] == a;
        myDeg[a] += e.size;
        myIn[a] += same;
      }
#pragma omp critical
      for (std::size_t c = 0; c < k; ++c) {
        in[c] += myIn[c];
        deg[c] += myDeg[c];
      }
    }
    for (std::size_t c = 0; c < k; ++c)
      in[c] /= 2;
  } else if (parallel) {
    const std::vector<vmr::edge> &edges = g.edges();
#pragma omp parallel
    {
      std::vector<std::uint64_t> myIn(k, 0), myDeg(k, 0);
#pragma omp for schedule(static) nowait
      for (std::int64_t i = 0; i < m; ++i) {
        const std::pair<vmr::node, vmr::node> &ends = g.ends(edges[i]);
        const unsigned int a = community[graph.indexOf(ends.first)];
        const unsigned int b = community[graph.indexOf(ends.second)];
        ++myDeg[a];
        ++myDeg[b];
        myIn[a] += a == b;
      }
#pragma omp critical
      for (std::size_t c = 0; c < k; ++c) {
        in[c] += myIn[c];
        deg[c] += myDeg[c];
      }
    }
  } else {
    const std::vector<vmr::edge> &edges = g.edges();
    for (std::int64_t i = 0; i < m; ++i) {
      const std::pair<vmr::node, vmr::node> &ends = g.ends(edges[i]);
      const unsigned int a = community[graph.indexOf(ends.first)];
      const unsigned int b = community[graph.indexOf(ends.second)];
      ++deg[a];
      ++deg[b];
      in[a] += a == b;
    }
  }
  for (std::size_t c = 0; c < k; ++c) {
    inside[c] = static_cast<double>(in[c]);
    degree[c] = static_cast<double>(deg[c]);
  }
}

} // namespace

PartitionStats partitionStats(const graphio::LoadedGraph &graph,
                              const graphio::NodeResult &result) {
  unsigned int n = graph.nodeCount();
  std::vector<unsigned int> community(n);
  std::vector<unsigned int> sizes;
  numberCommunities(result.values, n, community, sizes);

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
  countEdges(graph, community, inside, degree);
  stats.unweightedModularity = modularityOf(inside, degree, static_cast<double>(g.numberOfEdges()));
  stats.weighted = weights != nullptr;
  stats.modularity = stats.unweightedModularity;
  if (weights != nullptr) {
    // Sums of weights depend on their order: one thread, in edge order.
    std::vector<double> insideWeight(sizes.size(), 0.0), degreeWeight(sizes.size(), 0.0);
    double totalWeight = 0;
    for (vmr::edge e : g.edges()) {
      unsigned int a = community[graph.indexOf(g.source(e))];
      unsigned int b = community[graph.indexOf(g.target(e))];
      const double w = weights->getEdgeValue(e);
      totalWeight += w;
      degreeWeight[a] += w;
      degreeWeight[b] += w;
      if (a == b)
        insideWeight[a] += w;
    }
    stats.modularity = modularityOf(insideWeight, degreeWeight, totalWeight);
  }
  return stats;
}

} // namespace vmr::analysis
