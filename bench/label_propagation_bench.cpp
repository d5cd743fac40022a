// The Label Propagation plug-in on the two shapes that break a per-entry
// recount or a recursive numbering: a star whose hub has 10^6 neighbour
// entries (one update of the hub walks them all: with a recount per entry
// that single update would take 10^12 steps) and a path of 10^6 nodes. The
// plug-in is loaded from the build tree and run through the registry, as a
// host runs it, with a fixed seed. Reported: time per run, the passes a run
// makes, and neighbour entries handled per second over all its passes.
#include <benchmark/benchmark.h>

#include <vemora/Algorithm.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginContext.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/RandomSequence.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const unsigned int seed = 7;
const unsigned int size = 1000000;

bool loadPlugin() {
  static const bool loaded = vmr::PluginLoader::loadPluginLibrary(
                                 std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libLabelPropagation.so")
                                 .loaded;
  return loaded;
}

std::unique_ptr<vmr::Graph> star() {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  vmr::node hub = g->addNode();
  for (vmr::node leaf : g->addNodes(size))
    g->addEdge(hub, leaf);
  return g;
}

std::unique_ptr<vmr::Graph> path() {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  std::vector<vmr::node> nodes = g->addNodes(size);
  for (unsigned int i = 0; i + 1 < size; ++i)
    g->addEdge(nodes[i], nodes[i + 1]);
  return g;
}

// Passes made by a run that left rand() about to give next: each pass
// draws once per node but the first.
unsigned int passesBefore(int next, unsigned int nodes) {
  srand(seed);
  for (unsigned int passes = 0; passes < 1000; ++passes) {
    if (rand() == next)
      return passes;
    for (unsigned int i = 1; i + 1 < nodes; ++i)
      rand();
  }
  return 0;
}

void runOn(benchmark::State &state, const vmr::Graph &shape) {
  if (!loadPlugin()) {
    state.SkipWithError(
        "the Label Propagation module did not load (build target LabelPropagation)");
    return;
  }
  vmr::Graph *g = const_cast<vmr::Graph *>(&shape);
  vmr::DoubleProperty result(g);
  vmr::DataSet dataSet;
  dataSet.set("result", &result);
  vmr::AlgorithmContext context(g, &dataSet, nullptr);
  std::unique_ptr<vmr::Plugin> plugin(
      vmr::PluginLister::getPluginObject("Label Propagation", &context));
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  vmr::setSeedOfRandomSequence(seed);
  int next = 0;
  for (auto _ : state) {
    algorithm->run();
    next = rand();
  }
  const unsigned int passes = passesBefore(next, g->numberOfNodes());
  const double entries = 2.0 * g->numberOfEdges();
  state.counters["passes"] = passes;
  state.counters["entries/s"] =
      benchmark::Counter(passes * entries, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StarWithOneMillionLeaves(benchmark::State &state) {
  static const std::unique_ptr<vmr::Graph> g = star();
  runOn(state, *g);
}

void BM_PathOfOneMillionNodes(benchmark::State &state) {
  static const std::unique_ptr<vmr::Graph> g = path();
  runOn(state, *g);
}

} // namespace

BENCHMARK(BM_StarWithOneMillionLeaves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PathOfOneMillionNodes)->Unit(benchmark::kMillisecond)->UseRealTime();
