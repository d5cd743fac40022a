// compare_igraph: the plug-in, igraph's label propagation and the bare
// baseline on one graph, timed side by side in one process.
//
//   compare_igraph [--plugins DIR] [--seed S] [--reps N] [--igraph-reps N]
//                  [--name NAME] [--tsv FILE] EDGELIST
//
// The edge list (two node ids per line) is read once; from the same edges it
// builds our graph (vmr::newGraph(): nodes 0..max id, edges in file order),
// an undirected igraph graph and the baseline's compressed adjacency. Then,
// each repeated (--reps, default 3; --igraph-reps for igraph, default the
// same, 0 to leave igraph out):
// - ours: the "Label Propagation" plug-in loaded from the plug-ins
//   directory through vmr::PluginLoader and created through
//   vmr::PluginLister with an AlgorithmContext whose data set holds the
//   result vmr::DoubleProperty* under "result", as the command-line host
//   does; the seed set with vmr::setSeedOfRandomSequence; run() is timed;
// - igraph: igraph_community_label_propagation (all neighbours, no weights,
//   no initial labels), igraph's generator seeded with the same seed;
// - the baseline (baseline.h) after srand(seed).
// Every repetition uses the same seed. The plug-in's passes are counted here,
// not by the plug-in: a run draws n - 1 rand() values per pass and nothing
// else, so the position of the generator after run() tells the count.
// Printed per contender: passes, time per pass, nanoseconds per neighbour
// entry per pass (2 per edge), run time min / median / max, communities,
// modularity (igraph's, undirected, resolution 1), the peak memory of the run
// above the memory at its start; then the ratios ours / igraph and ours /
// baseline. The plug-in and the baseline must agree on every node's
// community and on the passes; the exit status is 1 when they do not.
// --tsv appends one line of figures to FILE (writing a header line first
// when FILE is new) for scripts/bench.sh.
#include "bench/baseline.h"
#include "bench/compare_igraph_support.h"

#include <vemora/Algorithm.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginContext.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/PluginProgress.h>
#include <vemora/RandomSequence.h>

#include <igraph.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double megabytes(std::uint64_t bytes) {
  return double(bytes) / (1024.0 * 1024.0);
}

struct Options {
  std::string plugins = VEMORA_PLUGIN_BUILD_DIR;
  unsigned int seed = 1;
  int reps = 3;
  int igraphReps = -1;
  std::string name;
  std::string tsv;
  std::string input;
};

Options parse(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    auto count = [&]() {
      const std::string v = value();
      char *end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 0 || n > 1000000)
        throw std::invalid_argument(arg + " needs a whole number");
      return n;
    };
    if (arg == "--plugins")
      o.plugins = value();
    else if (arg == "--seed")
      o.seed = static_cast<unsigned int>(count());
    else if (arg == "--reps")
      o.reps = static_cast<int>(count());
    else if (arg == "--igraph-reps")
      o.igraphReps = static_cast<int>(count());
    else if (arg == "--name")
      o.name = value();
    else if (arg == "--tsv")
      o.tsv = value();
    else if (!arg.empty() && arg[0] == '-')
      throw std::invalid_argument("unknown option " + arg);
    else if (o.input.empty())
      o.input = arg;
    else
      throw std::invalid_argument("one edge list only");
  }
  if (o.input.empty())
    throw std::invalid_argument("no edge list given");
  if (o.reps < 1)
    throw std::invalid_argument("--reps must be at least 1");
  if (o.igraphReps < 0)
    o.igraphReps = o.reps;
  if (o.name.empty()) {
    o.name = o.input.substr(o.input.find_last_of('/') + 1);
    o.name = o.name.substr(0, o.name.find_last_of('.'));
  }
  return o;
}

// What one contender gave, over its repetitions.
struct Outcome {
  bool ran = false;
  compare::Timings times;
  unsigned int passes = 0; // 0: not known
  std::uint64_t peak = 0;  // largest over the repetitions
  std::vector<igraph_integer_t> membership;
  igraph_integer_t communities = 0;
  double modularity = 0;
};

void check(igraph_error_t status, const char *what) {
  if (status != IGRAPH_SUCCESS)
    throw std::runtime_error(std::string(what) + " failed: " + igraph_strerror(status));
}

class IgraphGraph {
public:
  IgraphGraph(const compare::EdgeListFile &file) {
    igraph_vector_int_t ends;
    check(igraph_vector_int_init(&ends, igraph_integer_t(2 * file.edges.size())),
          "igraph_vector_int_init");
    for (std::size_t i = 0; i < file.edges.size(); ++i) {
      VECTOR(ends)[2 * i] = file.edges[i].first;
      VECTOR(ends)[2 * i + 1] = file.edges[i].second;
    }
    const igraph_error_t status = igraph_create(&graph, &ends, file.nbNodes, IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&ends);
    check(status, "igraph_create");
  }
  ~IgraphGraph() { igraph_destroy(&graph); }
  IgraphGraph(const IgraphGraph &) = delete;
  IgraphGraph &operator=(const IgraphGraph &) = delete;

  igraph_t graph;
};

void score(const IgraphGraph &g, Outcome &o) {
  igraph_vector_int_t membership;
  igraph_vector_int_view(&membership, o.membership.data(), igraph_integer_t(o.membership.size()));
  o.communities =
      o.membership.empty() ? 0 : *std::max_element(o.membership.begin(), o.membership.end()) + 1;
  igraph_real_t q = 0;
  if (!o.membership.empty())
    check(igraph_modularity(&g.graph, &membership, nullptr, 1.0, false, &q), "igraph_modularity");
  o.modularity = q;
}

Outcome runOurs(vmr::Graph *graph, const Options &options) {
  Outcome o;
  o.ran = true;
  const unsigned int n = graph->numberOfNodes();
  for (int rep = 0; rep < options.reps; ++rep) {
    vmr::DoubleProperty result(graph);
    vmr::DataSet dataSet;
    dataSet.set<vmr::DoubleProperty *>("result", &result);
    vmr::SimplePluginProgress progress;
    vmr::AlgorithmContext context(graph, &dataSet, &progress);
    std::unique_ptr<vmr::Plugin> plugin(
        vmr::PluginLister::getPluginObject("Label Propagation", &context));
    auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
    if (algorithm == nullptr)
      throw std::runtime_error("\"Label Propagation\" is not an algorithm");
    std::string why;
    if (!algorithm->check(why))
      throw std::runtime_error("\"Label Propagation\" refused the graph: " + why);
    vmr::setSeedOfRandomSequence(options.seed);

    const compare::PeakProbe probe;
    const Clock::time_point start = Clock::now();
    const bool ok = algorithm->run();
    o.times.seconds.push_back(since(start));
    o.peak = std::max(o.peak, probe.peakAbove());
    if (!ok)
      throw std::runtime_error("\"Label Propagation\" failed");

    const int next1 = rand();
    const int next2 = rand();
    if (rep == 0) {
      o.passes =
          n < 2 ? 1 : compare::passesFromRandPosition(options.seed, n - 1, next1, next2, 100000);
      o.membership.resize(n);
      const std::vector<vmr::node> &nodes = graph->nodes();
      for (unsigned int i = 0; i < n; ++i)
        o.membership[i] = static_cast<igraph_integer_t>(result.getNodeValue(nodes[i]));
    }
  }
  return o;
}

Outcome runIgraph(const IgraphGraph &g, const Options &options) {
  Outcome o;
  o.ran = options.igraphReps > 0;
  for (int rep = 0; rep < options.igraphReps; ++rep) {
    igraph_vector_int_t membership;
    check(igraph_vector_int_init(&membership, 0), "igraph_vector_int_init");
    check(igraph_rng_seed(igraph_rng_default(), options.seed), "igraph_rng_seed");
    const compare::PeakProbe probe;
    const Clock::time_point start = Clock::now();
    const igraph_error_t status = igraph_community_label_propagation(
        &g.graph, &membership, IGRAPH_ALL, nullptr, nullptr, nullptr);
    o.times.seconds.push_back(since(start));
    o.peak = std::max(o.peak, probe.peakAbove());
    if (rep == 0 && status == IGRAPH_SUCCESS)
      o.membership.assign(VECTOR(membership),
                          VECTOR(membership) + igraph_vector_int_size(&membership));
    igraph_vector_int_destroy(&membership);
    check(status, "igraph_community_label_propagation");
  }
  return o;
}

Outcome runBaseline(const baseline::Csr &csr, const Options &options) {
  Outcome o;
  o.ran = true;
  for (int rep = 0; rep < options.reps; ++rep) {
    srand(options.seed);
    const compare::PeakProbe probe;
    const Clock::time_point start = Clock::now();
    baseline::Propagation propagation(csr);
    const unsigned int passes = propagation.run();
    const std::vector<std::uint32_t> numbers = propagation.communities();
    o.times.seconds.push_back(since(start));
    o.peak = std::max(o.peak, probe.peakAbove());
    if (rep == 0) {
      o.passes = passes;
      o.membership.assign(numbers.begin(), numbers.end());
    }
  }
  return o;
}

void printRow(const char *who, const Outcome &o, double entries) {
  if (!o.ran) {
    std::printf("  %-10s (not run)\n", who);
    return;
  }
  char passes[32] = "-", perPass[32] = "-", perEntry[32] = "-";
  if (o.passes > 0) {
    const double pass = o.times.median() / o.passes;
    std::snprintf(passes, sizeof passes, "%u", o.passes);
    std::snprintf(perPass, sizeof perPass, "%.4f", pass);
    std::snprintf(perEntry, sizeof perEntry, "%.1f", entries > 0 ? pass * 1e9 / entries : 0.0);
  }
  std::printf("  %-10s %7s %12s %10s   %9.3f %9.3f %9.3f %12lld %10.4f %9.1f\n", who, passes,
              perPass, perEntry, o.times.min(), o.times.median(), o.times.max(),
              static_cast<long long>(o.communities), o.modularity, megabytes(o.peak));
}

void appendTsv(const Options &options, const compare::EdgeListFile &file, const Outcome *outcomes,
               bool identical) {
  const bool fresh = !std::ifstream(options.tsv).good();
  std::FILE *out = std::fopen(options.tsv.c_str(), "a");
  if (out == nullptr)
    throw std::runtime_error(options.tsv + ": " + std::strerror(errno));
  if (fresh) {
    std::fprintf(out, "graph\tnodes\tedges");
    for (const char *who : {"ours", "igraph", "baseline"})
      std::fprintf(
          out, "\t%s_passes\t%s_min\t%s_median\t%s_max\t%s_communities\t%s_modularity\t%s_peak_mb",
          who, who, who, who, who, who, who);
    std::fprintf(out, "\tidentical\n");
  }
  std::fprintf(out, "%s\t%u\t%zu", options.name.c_str(), file.nbNodes, file.edges.size());
  for (int i = 0; i < 3; ++i) {
    const Outcome &o = outcomes[i];
    if (!o.ran) {
      std::fprintf(out, "\t-\t-\t-\t-\t-\t-\t-");
      continue;
    }
    std::fprintf(out, "\t%u\t%.6f\t%.6f\t%.6f\t%lld\t%.6f\t%.1f", o.passes, o.times.min(),
                 o.times.median(), o.times.max(), static_cast<long long>(o.communities),
                 o.modularity, megabytes(o.peak));
  }
  std::fprintf(out, "\t%s\n", identical ? "yes" : "no");
  std::fclose(out);
}

int compareAll(const Options &options) {
  Clock::time_point start = Clock::now();
  const compare::EdgeListFile file = compare::readEdgeList(options.input);
  const double readSeconds = since(start);
  const double entries = 2.0 * double(file.edges.size());

  std::unique_ptr<vmr::Graph> graph;
  std::uint64_t ourGraphBytes, igraphBytes, csrBytes;
  {
    const compare::PeakProbe probe;
    // As the readers build it: the nodes, then all edges in one call.
    graph.reset(vmr::newGraph());
    graph->addNodes(file.nbNodes);
    std::vector<std::pair<vmr::node, vmr::node>> ends;
    ends.reserve(file.edges.size());
    for (const auto &e : file.edges)
      ends.emplace_back(vmr::node(e.first), vmr::node(e.second));
    graph->addEdges(std::move(ends));
    ourGraphBytes = probe.residentAbove();
  }
  std::unique_ptr<IgraphGraph> igraph;
  {
    const compare::PeakProbe probe;
    igraph = std::make_unique<IgraphGraph>(file);
    igraphBytes = probe.residentAbove();
  }
  std::unique_ptr<baseline::Csr> csr;
  {
    const compare::PeakProbe probe;
    csr = std::make_unique<baseline::Csr>(file.nbNodes, file.edges);
    csrBytes = probe.residentAbove();
  }

  bool pluginFound = false;
  for (const vmr::PluginLibraryReport &report :
       vmr::PluginLoader::loadPluginsFromDir(options.plugins))
    if (!report.loaded)
      std::fprintf(stderr, "compare_igraph: %s: %s\n", report.path.c_str(), report.error.c_str());
  pluginFound = vmr::PluginLister::pluginExists("Label Propagation");
  if (!pluginFound)
    throw std::runtime_error("no \"Label Propagation\" plug-in in " + options.plugins);

  Outcome outcomes[3];
  outcomes[0] = runOurs(graph.get(), options);
  outcomes[1] = runIgraph(*igraph, options);
  outcomes[2] = runBaseline(*csr, options);
  for (Outcome &o : outcomes)
    if (o.ran)
      score(*igraph, o);
  const Outcome &ours = outcomes[0];
  const Outcome &ig = outcomes[1];
  const Outcome &base = outcomes[2];
  const bool identical = ours.membership == base.membership && ours.passes == base.passes;

  std::printf("%s: %u nodes, %zu edges, %.0f neighbour entries; read in %.2f s; seed %u\n",
              options.name.c_str(), file.nbNodes, file.edges.size(), entries, readSeconds,
              options.seed);
  std::printf("  graph memory: ours %.1f MB, igraph %.1f MB, baseline arrays %.1f MB\n",
              megabytes(ourGraphBytes), megabytes(igraphBytes), megabytes(csrBytes));
  std::printf("  %-10s %7s %12s %10s   %9s %9s %9s %12s %10s %9s\n", "", "passes", "s/pass",
              "ns/entry", "min s", "median s", "max s", "communities", "modularity", "peak MB");
  printRow("ours", ours, entries);
  printRow("igraph", ig, entries);
  printRow("baseline", base, entries);
  if (ig.ran)
    std::printf("  ours / igraph, run time: %.3f (target: below 1)\n",
                ours.times.median() / ig.times.median());
  if (ours.passes > 0 && base.passes > 0)
    std::printf("  ours / baseline, time per pass: %.3f (target: at most 1.5)\n",
                (ours.times.median() / ours.passes) / (base.times.median() / base.passes));
  if (identical)
    std::printf("  ours and baseline: the same passes and the same community of every node\n");
  else
    std::printf("  MISMATCH: ours and baseline differ (passes %u against %u)\n", ours.passes,
                base.passes);
  std::fflush(stdout);
  if (!options.tsv.empty())
    appendTsv(options, file, outcomes, identical);
  return identical ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  try {
    return compareAll(parse(argc, argv));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "compare_igraph: %s\n", e.what());
    std::fprintf(stderr, "usage: compare_igraph [--plugins DIR] [--seed S] [--reps N] "
                         "[--igraph-reps N] [--name NAME] [--tsv FILE] EDGELIST\n");
    return 2;
  }
}
