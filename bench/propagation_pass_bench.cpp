// Propagation passes: the plug-in's whole run() through the registry (as the
// command-line host runs it) next to the bare baseline (baseline.h), on the
// planted-partition graphs of baseline_graphs.h; both give the same labels
// for the same seed, so they make the same passes. Reported per pass: the
// run's time divided by its passes (counted from the rand() position after
// the plug-in's run, see compare_igraph_support.h), and nanoseconds per
// neighbour entry per pass. BM_BaselineFirstPass is exactly one pass from
// the initial labels. Only the runs are timed (manual time), not the set-up
// of the baseline's state or the pass count. Argument: the number of nodes.
#include "bench/baseline_graphs.h"
#include "bench/compare_igraph_support.h"

#include <benchmark/benchmark.h>

#include <vemora/Algorithm.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/PluginContext.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/RandomSequence.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

const unsigned int seed = 1;

struct PassGraphs {
  std::uint32_t nodes;
  std::unique_ptr<vmr::Graph> host;
  std::unique_ptr<baseline::Csr> csr;
  unsigned int passes;
};

const PassGraphs &graphs(std::uint32_t nodes) {
  static std::map<std::uint32_t, std::unique_ptr<PassGraphs>> built;
  std::unique_ptr<PassGraphs> &g = built[nodes];
  if (!g) {
    g = std::make_unique<PassGraphs>();
    g->nodes = nodes;
    const baseline::Edges edges = baseline::plantedEdges(nodes);
    g->host = baseline::hostGraph(nodes, edges);
    g->csr = std::make_unique<baseline::Csr>(nodes, edges);
    srand(seed);
    g->passes = baseline::Propagation(*g->csr).run();
  }
  return *g;
}

// One run of the plug-in on graph; the passes it made.
unsigned int runPlugin(vmr::Graph *graph) {
  vmr::DoubleProperty result(graph);
  vmr::DataSet dataSet;
  dataSet.set<vmr::DoubleProperty *>("result", &result);
  vmr::AlgorithmContext context(graph, &dataSet, nullptr);
  std::unique_ptr<vmr::Plugin> plugin(
      vmr::PluginLister::getPluginObject("Label Propagation", &context));
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  if (algorithm == nullptr)
    throw std::runtime_error("no \"Label Propagation\" plug-in in " VEMORA_PLUGIN_BUILD_DIR);
  vmr::setSeedOfRandomSequence(seed);
  algorithm->run();
  const int next1 = rand();
  const int next2 = rand();
  return compare::passesFromRandPosition(seed, graph->numberOfNodes() - 1, next1, next2, 100000);
}

// Times one iteration's work; the benchmark reports these times.
template <typename WORK> double timed(benchmark::State &state, WORK work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetIterationTime(s);
  return s;
}

void perPass(benchmark::State &state, const PassGraphs &g, unsigned int passes, double seconds) {
  const double entries = double(g.csr->numberOfEntries());
  const double perPass = seconds / (double(state.iterations()) * passes);
  state.counters["passes"] = passes;
  state.counters["ms/pass"] = perPass * 1e3;
  state.counters["ns/entry"] = perPass * 1e9 / entries;
}

void BM_PluginPasses(benchmark::State &state) {
  static const bool loaded = [] {
    vmr::PluginLoader::loadPluginsFromDir(VEMORA_PLUGIN_BUILD_DIR);
    return vmr::PluginLister::pluginExists("Label Propagation");
  }();
  if (!loaded) {
    state.SkipWithError("no \"Label Propagation\" plug-in in " VEMORA_PLUGIN_BUILD_DIR);
    return;
  }
  const PassGraphs &g = graphs(static_cast<std::uint32_t>(state.range(0)));
  unsigned int passes = 0;
  double seconds = 0;
  for (auto _ : state)
    seconds += timed(state, [&] { passes = runPlugin(g.host.get()); });
  if (passes != g.passes) {
    state.SkipWithError("the plug-in and the baseline made different numbers of passes");
    return;
  }
  perPass(state, g, passes, seconds);
}

void BM_BaselinePasses(benchmark::State &state) {
  const PassGraphs &g = graphs(static_cast<std::uint32_t>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    srand(seed);
    seconds += timed(state, [&] {
      baseline::Propagation propagation(*g.csr);
      benchmark::DoNotOptimize(propagation.run());
      benchmark::DoNotOptimize(propagation.communities());
    });
  }
  perPass(state, g, g.passes, seconds);
}

void BM_BaselineFirstPass(benchmark::State &state) {
  const PassGraphs &g = graphs(static_cast<std::uint32_t>(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    srand(seed);
    baseline::Propagation propagation(*g.csr);
    seconds += timed(state, [&] { benchmark::DoNotOptimize(propagation.pass()); });
  }
  perPass(state, g, 1, seconds);
}

void sizes(benchmark::internal::Benchmark *b) {
  for (std::int64_t nodes : {10000, 100000, 1000000})
    b->Arg(nodes);
  b->ArgName("nodes")->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_PluginPasses)->Apply(sizes);
BENCHMARK(BM_BaselinePasses)->Apply(sizes);
BENCHMARK(BM_BaselineFirstPass)->Apply(sizes);

} // namespace
