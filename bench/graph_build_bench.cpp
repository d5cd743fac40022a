// Building the host graph, in time and in memory: the planted-partition
// graphs of baseline_graphs.h (10 edges per node) built
// - OneByOne: addNode() per node, then addEdge(src, tgt) per edge, in list
//   order, as a reader that meets one edge at a time does;
// - Bulk: addNodes(n), then one addEdges() call with all the edges;
// - BulkBlocks: addNodes(n), then addEdges() once per block of 2^20 edges
//   (split before the start), as a reader that hands over what it has
//   parsed now and then does.
// All three give the same graph. Reported: the build time, and the memory
// the graph holds once built ("bytes/edge": resident size above the start,
// divided by the edges) and the highest resident size while building
// ("peak bytes/edge"); the edge list itself is made before the start and is
// not counted. Each iteration starts from a trimmed heap and a reset
// high-water mark (compare_igraph_support.h). Argument: the number of nodes.
#include "bench/baseline_graphs.h"
#include "bench/compare_igraph_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Ends = std::vector<std::pair<vmr::node, vmr::node>>;

const Ends &planted(std::uint32_t nodes) {
  static std::map<std::uint32_t, Ends> built;
  Ends &ends = built[nodes];
  if (ends.empty())
    for (const auto &e : baseline::plantedEdges(nodes))
      ends.emplace_back(vmr::node(e.first), vmr::node(e.second));
  return ends;
}

const std::vector<Ends> &plantedBlocks(std::uint32_t nodes) {
  static std::map<std::uint32_t, std::vector<Ends>> built;
  std::vector<Ends> &blocks = built[nodes];
  const Ends &ends = planted(nodes);
  const std::size_t block = std::size_t(1) << 20;
  if (blocks.empty())
    for (std::size_t at = 0; at < ends.size(); at += block)
      blocks.emplace_back(ends.begin() + at, ends.begin() + std::min(ends.size(), at + block));
  return blocks;
}

// Times build() per iteration and reports the memory of the last graph.
template <typename BUILD> void measure(benchmark::State &state, BUILD build) {
  const std::uint32_t nodes = static_cast<std::uint32_t>(state.range(0));
  const Ends &ends = planted(nodes);
  std::uint64_t kept = 0, peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::unique_ptr<vmr::Graph> graph(vmr::newGraph());
    const compare::PeakProbe probe;
    const auto start = std::chrono::steady_clock::now();
    build(*graph, nodes, ends);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    seconds += s;
    kept = probe.residentAbove();
    peak = probe.peakAbove();
    benchmark::DoNotOptimize(graph->numberOfEdges());
  }
  const double edges = double(ends.size());
  state.counters["edges"] = edges;
  state.counters["bytes/edge"] = double(kept) / edges;
  state.counters["peak bytes/edge"] = double(peak) / edges;
  state.counters["ns/edge"] = seconds * 1e9 / (edges * double(state.iterations()));
}

void BM_OneByOne(benchmark::State &state) {
  measure(state, [](vmr::Graph &g, std::uint32_t nodes, const Ends &ends) {
    for (std::uint32_t i = 0; i < nodes; ++i)
      g.addNode();
    for (const auto &e : ends)
      g.addEdge(e.first, e.second);
  });
}

void BM_Bulk(benchmark::State &state) {
  measure(state, [](vmr::Graph &g, std::uint32_t nodes, const Ends &ends) {
    g.addNodes(nodes);
    g.addEdges(ends);
  });
}

void BM_BulkBlocks(benchmark::State &state) {
  const std::vector<Ends> &blocks = plantedBlocks(static_cast<std::uint32_t>(state.range(0)));
  measure(state, [&](vmr::Graph &g, std::uint32_t nodes, const Ends &) {
    g.addNodes(nodes);
    for (const Ends &block : blocks)
      g.addEdges(block);
  });
}

void sizes(benchmark::internal::Benchmark *b) {
  b->ArgName("nodes")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_OneByOne)->Apply(sizes);
BENCHMARK(BM_Bulk)->Apply(sizes);
BENCHMARK(BM_BulkBlocks)->Apply(sizes);

} // namespace
