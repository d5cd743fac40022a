// The host graph's neighbour walk next to plain loops over the same
// neighbour ids: getInOutNodes (a new iterator per node, two virtual calls
// per entry) against a vector of adjacency vectors and compressed arrays.
// Nodes are visited in id order or in a random order (as a propagation pass
// visits them); the walk sums the neighbour ids so that nothing is optimised
// away. Graphs: baseline_graphs.h, 20 entries per node; argument 0 is the
// number of nodes, argument 1 the order (0 ids, 1 random).
#include "bench/baseline_graphs.h"

#include <benchmark/benchmark.h>

#include <vemora/Iterator.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {

struct WalkGraphs {
  std::uint32_t nodes;
  std::unique_ptr<vmr::Graph> host;
  std::vector<std::vector<std::uint32_t>> adjacency;
  std::unique_ptr<baseline::Csr> csr;
  std::vector<std::uint32_t> idOrder, randomOrder;
};

const WalkGraphs &graphs(std::uint32_t nodes) {
  static std::map<std::uint32_t, std::unique_ptr<WalkGraphs>> built;
  std::unique_ptr<WalkGraphs> &g = built[nodes];
  if (!g) {
    g = std::make_unique<WalkGraphs>();
    g->nodes = nodes;
    const baseline::Edges edges = baseline::plantedEdges(nodes);
    g->host = baseline::hostGraph(nodes, edges);
    g->adjacency.resize(nodes);
    for (const auto &e : edges) {
      g->adjacency[e.first].push_back(e.second);
      g->adjacency[e.second].push_back(e.first);
    }
    g->csr = std::make_unique<baseline::Csr>(nodes, edges);
    g->idOrder.resize(nodes);
    std::iota(g->idOrder.begin(), g->idOrder.end(), 0u);
    g->randomOrder = g->idOrder;
    graphgen::SplitMix random(7);
    for (std::size_t k = nodes; k > 1; --k)
      std::swap(g->randomOrder[k - 1], g->randomOrder[random.below(k)]);
  }
  return *g;
}

const std::vector<std::uint32_t> &order(const WalkGraphs &g, const benchmark::State &state) {
  return state.range(1) ? g.randomOrder : g.idOrder;
}

// Times each walk of the whole graph itself, so that the nanoseconds per
// entry are a plain figure.
template <typename WALK> void measure(benchmark::State &state, const WalkGraphs &g, WALK walk) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(walk());
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    seconds += s;
  }
  const double entries = double(g.csr->numberOfEntries());
  state.SetItemsProcessed(state.iterations() * std::int64_t(entries));
  state.counters["ns/entry"] = seconds * 1e9 / (entries * double(state.iterations()));
}

void BM_GetInOutNodes(benchmark::State &state) {
  const WalkGraphs &g = graphs(static_cast<std::uint32_t>(state.range(0)));
  const std::vector<std::uint32_t> &visit = order(g, state);
  measure(state, g, [&] {
    std::uint64_t sum = 0;
    for (std::uint32_t v : visit) {
      std::unique_ptr<vmr::Iterator<vmr::node>> it(g.host->getInOutNodes(vmr::node(v)));
      while (it->hasNext())
        sum += it->next().id;
    }
    return sum;
  });
}

void BM_AdjacencyVectors(benchmark::State &state) {
  const WalkGraphs &g = graphs(static_cast<std::uint32_t>(state.range(0)));
  const std::vector<std::uint32_t> &visit = order(g, state);
  measure(state, g, [&] {
    std::uint64_t sum = 0;
    for (std::uint32_t v : visit)
      for (std::uint32_t u : g.adjacency[v])
        sum += u;
    return sum;
  });
}

void BM_CompressedArrays(benchmark::State &state) {
  const WalkGraphs &g = graphs(static_cast<std::uint32_t>(state.range(0)));
  const std::vector<std::uint32_t> &visit = order(g, state);
  const baseline::Csr &csr = *g.csr;
  measure(state, g, [&] {
    std::uint64_t sum = 0;
    for (std::uint32_t v : visit)
      for (std::uint64_t i = csr.offsets[v]; i < csr.offsets[v + 1]; ++i)
        sum += csr.neighbours[i];
    return sum;
  });
}

void sizes(benchmark::internal::Benchmark *b) {
  for (std::int64_t nodes : {10000, 100000, 1000000})
    for (std::int64_t random : {0, 1})
      b->Args({nodes, random});
  b->ArgNames({"nodes", "random"})->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_GetInOutNodes)->Apply(sizes);
BENCHMARK(BM_AdjacencyVectors)->Apply(sizes);
BENCHMARK(BM_CompressedArrays)->Apply(sizes);

} // namespace
