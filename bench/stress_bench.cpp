// Stress shapes for the Label Propagation plug-in, each run once end to end
// through the registry as a host runs it: a star with 10^6 leaves (one node
// with 10^6 neighbour entries), a path of 10^6 nodes (a numbering walk 10^6
// deep), the complete graph on 2 000 nodes (about 2 * 10^6 edges, every label
// count as long as the graph), and a uniform random graph of 10^7 edges on
// 10^6 nodes. Each must finish with a valid numbering (whole numbers from 0,
// one per community).
//
// Reported per shape: the run time, the graph's build time ("build_s"), the
// number of communities, and the process's peak resident memory so far
// ("peak_rss_MB", from getrusage). The peak is the process's, so run one
// shape per process for its own figure:
//   stress_bench --benchmark_filter=BM_Stress/CompleteGraph
#include <benchmark/benchmark.h>

#include <vemora/Algorithm.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginContext.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/RandomSequence.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

const unsigned int SEED = 11;

std::unique_ptr<vmr::Graph> star(unsigned int leaves) {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  const vmr::node hub = g->addNode();
  for (vmr::node leaf : g->addNodes(leaves))
    g->addEdge(hub, leaf);
  return g;
}

std::unique_ptr<vmr::Graph> path(unsigned int length) {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  const std::vector<vmr::node> nodes = g->addNodes(length);
  for (unsigned int i = 0; i + 1 < length; ++i)
    g->addEdge(nodes[i], nodes[i + 1]);
  return g;
}

std::unique_ptr<vmr::Graph> complete(unsigned int size) {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  const std::vector<vmr::node> nodes = g->addNodes(size);
  for (unsigned int i = 0; i < size; ++i)
    for (unsigned int j = i + 1; j < size; ++j)
      g->addEdge(nodes[i], nodes[j]);
  return g;
}

// Uniform ends, no self-loops; repeated pairs are kept (a multigraph).
std::unique_ptr<vmr::Graph> uniform(unsigned int size, unsigned long long edges) {
  std::unique_ptr<vmr::Graph> g(vmr::newGraph());
  const std::vector<vmr::node> nodes = g->addNodes(size);
  std::mt19937_64 random(SEED);
  std::uniform_int_distribution<unsigned int> pick(0, size - 1);
  for (unsigned long long k = 0; k < edges;) {
    const unsigned int a = pick(random), b = pick(random);
    if (a == b)
      continue;
    g->addEdge(nodes[a], nodes[b]);
    ++k;
  }
  return g;
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The number of communities of a valid numbering, or -1.
long long communities(const vmr::Graph &g, vmr::DoubleProperty &result) {
  const unsigned int n = g.numberOfNodes();
  std::vector<bool> used(n, false);
  for (vmr::node v : g.nodes()) {
    const double c = result.getNodeValue(v);
    if (!(c >= 0.0) || c >= double(n) || std::floor(c) != c)
      return -1;
    used[static_cast<std::size_t>(c)] = true;
  }
  long long count = 0;
  for (bool u : used)
    count += u ? 1 : 0;
  // Numbers run from 0 without a gap.
  for (long long k = 0; k < count; ++k)
    if (!used[static_cast<std::size_t>(k)])
      return -1;
  return count;
}

template <typename Build> void stress(benchmark::State &state, Build build) {
  static const bool loaded = vmr::PluginLoader::loadPluginLibrary(
                                 std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libLabelPropagation.so")
                                 .loaded;
  if (!loaded) {
    state.SkipWithError(
        "the Label Propagation module did not load (build target LabelPropagation)");
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<vmr::Graph> g = build();
  const double buildSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  vmr::DoubleProperty result(g.get());
  vmr::DataSet dataSet;
  dataSet.set("result", &result);
  vmr::AlgorithmContext context(g.get(), &dataSet, nullptr);
  std::unique_ptr<vmr::Plugin> plugin(
      vmr::PluginLister::getPluginObject("Label Propagation", &context));
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  vmr::setSeedOfRandomSequence(SEED);
  for (auto _ : state)
    algorithm->run();
  const long long found = communities(*g, result);
  if (found < 0)
    state.SkipWithError("the result is not a numbering of communities from 0");
  state.counters["nodes"] = g->numberOfNodes();
  state.counters["edges"] = g->numberOfEdges();
  state.counters["communities"] = double(found);
  state.counters["build_s"] = buildSeconds;
  state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

} // namespace

BENCHMARK_CAPTURE(stress, StarOfAMillionLeaves, [] { return star(1000000); })
    ->Name("BM_Stress/StarOfAMillionLeaves")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(stress, PathOfAMillionNodes, [] { return path(1000000); })
    ->Name("BM_Stress/PathOfAMillionNodes")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(stress, CompleteGraph, [] { return complete(2000); })
    ->Name("BM_Stress/CompleteGraph")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(stress, TenMillionEdges, [] { return uniform(1000000, 10000000ull); })
    ->Name("BM_Stress/TenMillionEdges")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
