// compare_parallel: "Parallel Label Propagation" next to "Label Propagation"
// and igraph's label propagation on one graph, in one process: quality over
// several seeds, run time over several thread counts, memory.
//
//   compare_parallel [--plugins DIR] [--seeds N] [--threads LIST] [--reps N]
//                    [--serial-seeds N] [--serial-reps N] [--igraph-seeds N]
//                    [--igraph-reps N] [--truth FILE] [--name NAME]
//                    [--tsv FILE] EDGELIST
//
// The edge list is read once (bench/compare_igraph_support.h); our graph and
// an undirected igraph graph are built from the same edges.
// - Quality: seeds 1..N (--seeds, default 10) for the parallel measure (all
//   cores) and igraph (--igraph-seeds, default the same), 1..--serial-seeds
//   (default the same) for "Label Propagation"; mean and lowest modularity
//   (igraph_modularity, resolution 1) and, with --truth (lines "node
//   community"), the mean normalised mutual information with the truth
//   (igraph_compare_communities, NMI).
// - Time: run() of the parallel measure for each thread count of --threads
//   (default "1,2,4,8,15"; 0 leaves the measure its default), --reps times
//   each (default 3) with seed 1; the
//   membership must be the same for every thread count and repetition, else
//   the exit status is 1. "Label Propagation" --serial-reps times (default
//   1), igraph --igraph-reps times (default 1), seed 1. Only run() (igraph:
//   the call) is timed; medians are reported.
// - Memory: the peak resident size of one parallel run (largest thread
//   count) above its start, per edge.
// --tsv appends one line of figures to FILE (a header first when FILE is
// new) for bench/compare_parallel_report.py.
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
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;
typedef std::vector<igraph_integer_t> Membership;

const char *const parallelName = "Parallel Label Propagation";
const char *const serialName = "Label Propagation";

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A seed count of -1 means "the same as seeds"; parse() replaces it, so the rest of the program
// sees only counts of 0 or more.
struct Options {
  std::string plugins = VEMORA_PLUGIN_BUILD_DIR;
  int seeds = 10, serialSeeds = -1, igraphSeeds = -1;
  std::vector<int> threads{1, 2, 4, 8, 15};
  int reps = 3, serialReps = 1, igraphReps = 1;
  std::string truth, name, tsv, input;
};

// Bad input is reported by std::invalid_argument, which main() turns into the usage text. The
// cross-option defaults are filled in after the loop, so the order of the options does not matter.
Options parse(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves the loop's own index past it, so the value is not read
    // again as an option or as the edge list.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    // The end pointer must reach the terminator, so "4x" is refused, and so is the empty item in
    // "1,,2". An overflowing number comes back from strtol as an extreme long and fails the range
    // test.
    auto whole = [&](const std::string &v) {
      char *end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 0 || n > 100000)
        throw std::invalid_argument(arg + " needs whole numbers");
      return static_cast<int>(n);
    };
    if (arg == "--plugins")
      o.plugins = value();
    else if (arg == "--seeds")
      o.seeds = whole(value());
    else if (arg == "--serial-seeds")
      o.serialSeeds = whole(value());
    else if (arg == "--igraph-seeds")
      o.igraphSeeds = whole(value());
    else if (arg == "--reps")
      o.reps = whole(value());
    else if (arg == "--serial-reps")
      o.serialReps = whole(value());
    else if (arg == "--igraph-reps")
      o.igraphReps = whole(value());
    else if (arg == "--threads") {
      // The list replaces the default instead of adding to it. An empty value leaves no counts at
      // all, which the check after the loop refuses.
      o.threads.clear();
      std::istringstream list(value());
      for (std::string t; std::getline(list, t, ',');)
        o.threads.push_back(whole(t));
    } else if (arg == "--truth")
      o.truth = value();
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
  // Later code takes the largest element of threads and the median of reps timings; neither exists
  // for an empty range.
  if (o.threads.empty() || o.reps < 1)
    throw std::invalid_argument("--threads and --reps need at least one run");
  // whole() refuses negative numbers, so a negative count here can only be the untouched default.
  // An explicit 0 is kept and skips those quality runs.
  if (o.serialSeeds < 0)
    o.serialSeeds = o.seeds;
  if (o.igraphSeeds < 0)
    o.igraphSeeds = o.seeds;
  // "data/web.txt" becomes "web". Without a slash, npos + 1 wraps to 0 and the whole path is kept;
  // without a dot, substr() up to npos keeps the whole name.
  if (o.name.empty()) {
    o.name = o.input.substr(o.input.find_last_of('/') + 1);
    o.name = o.name.substr(0, o.name.find_last_of('.'));
  }
  return o;
}

// Turns an igraph status into an exception. Callers that hold an igraph vector destroy it first,
// since the throw would skip the destroy call.
void check(igraph_error_t status, const char *what) {
  if (status != IGRAPH_SUCCESS)
    throw std::runtime_error(std::string(what) + " failed: " + igraph_strerror(status));
}

// Owns the igraph_t from construction to destruction. Copying is disabled because two owners would
// destroy the same graph twice. If the constructor throws, the destructor does not run, so a graph
// that was never created is not destroyed.
struct IgraphGraph {
  explicit IgraphGraph(const compare::EdgeListFile &file) {
    igraph_vector_int_t ends;
    check(igraph_vector_int_init(&ends, igraph_integer_t(2 * file.edges.size())),
          "igraph_vector_int_init");
    // igraph takes the ends as one flat list: edge i fills slots 2i and 2i + 1, so edges (0,1) and
    // (1,2) become 0 1 1 2.
    for (std::size_t i = 0; i < file.edges.size(); ++i) {
      VECTOR(ends)[2 * i] = file.edges[i].first;
      VECTOR(ends)[2 * i + 1] = file.edges[i].second;
    }
    const igraph_error_t status = igraph_create(&graph, &ends, file.nbNodes, IGRAPH_UNDIRECTED);
    // The status is checked only after this, so the vector is released on failure too.
    igraph_vector_int_destroy(&ends);
    check(status, "igraph_create");
  }
  ~IgraphGraph() { igraph_destroy(&graph); }
  IgraphGraph(const IgraphGraph &) = delete;
  IgraphGraph &operator=(const IgraphGraph &) = delete;
  igraph_t graph;
};

// Wraps the membership's own storage without copying it. The result must not be destroyed or
// resized, and is valid only while m lives and keeps its size.
igraph_vector_int_t view(const Membership &m) {
  igraph_vector_int_t v;
  igraph_vector_int_view(&v, m.data(), igraph_integer_t(m.size()));
  return v;
}

// m must hold one community number per igraph vertex, in vertex order. An empty membership scores
// 0 without calling igraph.
double modularity(const IgraphGraph &g, const Membership &m) {
  if (m.empty())
    return 0;
  igraph_vector_int_t v = view(m);
  igraph_real_t q = 0;
  check(igraph_modularity(&g.graph, &v, nullptr, 1.0, false, &q), "igraph_modularity");
  return q;
}

// Both memberships must cover the same nodes in the same order and be numbered from 0 without
// gaps; quality() passes them through dense() for that.
double nmi(const Membership &a, const Membership &b) {
  igraph_vector_int_t va = view(a), vb = view(b);
  igraph_real_t r = 0;
  check(igraph_compare_communities(&va, &vb, &r, IGRAPH_COMMCMP_NMI), "igraph_compare_communities");
  return r;
}

// Renumbers by first appearance, as igraph's comparison wants 0..k-1.
Membership dense(const std::vector<long long> &raw) {
  std::map<long long, igraph_integer_t> number;
  Membership m(raw.size());
  // The map's size is taken before the insertion, so a new value gets the next free number, while
  // emplace leaves a known value's number as it was. 7, 3, 7 becomes 0, 1, 0.
  for (std::size_t i = 0; i < raw.size(); ++i)
    m[i] = number.emplace(raw[i], igraph_integer_t(number.size())).first->second;
  return m;
}

// Gives one entry for each of the n graph nodes, in id order, so that it lines up with the
// memberships. Ids outside the graph are ignored, and a node listed twice keeps its last
// community.
Membership readTruth(const std::string &path, std::uint32_t n) {
  std::ifstream in(path);
  if (!in)
    throw std::runtime_error(path + ": " + std::strerror(errno));
  std::vector<long long> raw(n, -1);
  long long node, community;
  while (in >> node >> community)
    if (node >= 0 && node < n)
      raw[node] = community;
  for (std::uint32_t i = 0; i < n; ++i)
    if (raw[i] < 0)
      raw[i] = -1 - i; // a node without truth is alone
  return dense(raw);
}

// One run's result: the community of each node, the seconds of the timed call alone, and the peak
// memory in bytes above its start.
struct Run {
  Membership membership;
  double seconds = 0;
  std::uint64_t peak = 0;
};

// Runs one plug-in by name, with everything built afresh so that no result or option carries over
// from an earlier run. Only the call to run() lies between the clock readings; creation, check()
// and copying the result are outside.
Run runMeasure(vmr::Graph *graph, const char *name, unsigned int seed, int threads) {
  vmr::DoubleProperty result(graph);
  vmr::DataSet dataSet;
  dataSet.set<vmr::DoubleProperty *>("result", &result);
  // With 0 the key is left out of the data set altogether, so the plug-in falls back on its own
  // default. The serial measure is called this way.
  if (threads > 0)
    dataSet.set<unsigned int>("threads", static_cast<unsigned int>(threads));
  vmr::SimplePluginProgress progress;
  vmr::AlgorithmContext context(graph, &dataSet, &progress);
  // Declared after the property, data set, progress and context, so it is destroyed before them.
  std::unique_ptr<vmr::Plugin> plugin(vmr::PluginLister::getPluginObject(name, &context));
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  if (algorithm == nullptr)
    throw std::runtime_error(std::string(name) + " is not an algorithm");
  std::string why;
  if (!algorithm->check(why))
    throw std::runtime_error(std::string(name) + " refused the graph: " + why);
  // Seeded after the plug-in is created and checked, so random values drawn in those steps could
  // not shift the sequence run() starts from.
  vmr::setSeedOfRandomSequence(seed);
  Run run;
  // Built before the clock starts, because the probe trims the heap and writes to /proc. For the
  // same reason the time is taken before the peak is read.
  const compare::PeakProbe probe;
  const Clock::time_point start = Clock::now();
  const bool ok = algorithm->run();
  run.seconds = since(start);
  run.peak = probe.peakAbove();
  if (!ok)
    throw std::runtime_error(std::string(name) + " failed: " + progress.getError());
  // Entry i belongs to the i-th node of nodes(). That order must agree with the igraph vertex
  // numbers, because modularity() scores this vector on the igraph graph.
  const std::vector<vmr::node> &nodes = graph->nodes();
  run.membership.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i)
    run.membership[i] = static_cast<igraph_integer_t>(result.getNodeValue(nodes[i]));
  return run;
}

// The igraph counterpart of runMeasure(), with the same probe and clock order. It seeds igraph's
// default generator, which is separate from the one runMeasure() seeds.
Run runIgraph(const IgraphGraph &g, unsigned int seed) {
  igraph_vector_int_t membership;
  check(igraph_vector_int_init(&membership, 0), "igraph_vector_int_init");
  check(igraph_rng_seed(igraph_rng_default(), seed), "igraph_rng_seed");
  Run run;
  const compare::PeakProbe probe;
  const Clock::time_point start = Clock::now();
  const igraph_error_t status = igraph_community_label_propagation(
      &g.graph, &membership, IGRAPH_ALL, nullptr, nullptr, nullptr);
  run.seconds = since(start);
  run.peak = probe.peakAbove();
  if (status == IGRAPH_SUCCESS)
    run.membership.assign(VECTOR(membership),
                          VECTOR(membership) + igraph_vector_int_size(&membership));
  // The membership has been copied out by now, so the vector can go before check() may throw.
  igraph_vector_int_destroy(&membership);
  check(status, "igraph_community_label_propagation");
  return run;
}

// Mean and lowest modularity, mean NMI (-1 without truth) over seeds.
struct Quality {
  int seeds = 0;
  double meanQ = 0, lowQ = 0, meanNmi = -1, communities = 0;
};

// Calls runOne with seeds 1 to seeds and averages the scores. Every contender goes through this
// same loop, so they differ only in the callable that returns a membership.
template <class RunOne>
Quality quality(int seeds, const IgraphGraph &g, const Membership &truth, RunOne runOne) {
  Quality q;
  q.seeds = seeds;
  double sumQ = 0, sumNmi = 0, sumK = 0;
  for (int s = 1; s <= seeds; ++s) {
    const Membership m = runOne(static_cast<unsigned int>(s));
    const double mod = modularity(g, m);
    sumQ += mod;
    // The first seed sets the minimum: starting from the initial 0 would hide every positive
    // score, such as a lowest value of 0.41.
    q.lowQ = s == 1 ? mod : std::min(q.lowQ, mod);
    // The highest number plus one is the community count, provided the numbers run from 0 without
    // gaps.
    sumK += m.empty() ? 0 : double(*std::max_element(m.begin(), m.end()) + 1);
    if (!truth.empty())
      sumNmi += nmi(dense(std::vector<long long>(m.begin(), m.end())), truth);
  }
  // With no seeds the initial values stand, which avoids a division by zero and leaves the mean
  // NMI at -1.
  if (seeds > 0) {
    q.meanQ = sumQ / seeds;
    q.communities = sumK / seeds;
    q.meanNmi = truth.empty() ? -1 : sumNmi / seeds;
  }
  return q;
}

// v must not be empty. The callers ensure it: reps is at least 1, and the serial and igraph lists
// are tested first.
double median(std::vector<double> v) {
  compare::Timings t;
  t.seconds = std::move(v);
  return t.median();
}

// A negative value marks a figure that was not measured, such as a mean NMI of -1 without a truth
// file, and prints as "-".
std::string fmt(double v, int digits) {
  if (v < 0)
    return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// Does the quality runs first, then the timed runs, and prints only once all have finished.
// Returns the exit status: 0 when every timed parallel run gave the same membership, otherwise 1.
int compareAll(const Options &o) {
  const compare::EdgeListFile file = compare::readEdgeList(o.input);
  const double m = double(file.edges.size());
  std::unique_ptr<vmr::Graph> graph(vmr::newGraph());
  // The nodes must exist before the edges that name them. nbNodes is the highest id plus one, so
  // every id in the file is covered.
  graph->addNodes(file.nbNodes);
  for (const auto &e : file.edges)
    graph->addEdge(vmr::node(e.first), vmr::node(e.second));
  const IgraphGraph ig(file);
  const Membership truth = o.truth.empty() ? Membership() : readTruth(o.truth, file.nbNodes);

  // A library that fails to load is only reported; the program stops only if one of the two
  // measures it needs is missing afterwards.
  for (const vmr::PluginLibraryReport &report : vmr::PluginLoader::loadPluginsFromDir(o.plugins))
    if (!report.loaded)
      std::fprintf(stderr, "compare_parallel: %s: %s\n", report.path.c_str(), report.error.c_str());
  for (const char *name : {parallelName, serialName})
    if (!vmr::PluginLister::pluginExists(name))
      throw std::runtime_error(std::string("no \"") + name + "\" plug-in in " + o.plugins);

  // The quality runs use the highest thread count of the list, and the memory peak is taken from
  // the timed runs at that same count.
  const int most = *std::max_element(o.threads.begin(), o.threads.end());
  const Quality ours = quality(o.seeds, ig, truth, [&](unsigned int s) {
    return runMeasure(graph.get(), parallelName, s, most).membership;
  });
  const Quality theirs = quality(o.igraphSeeds, ig, truth,
                                 [&](unsigned int s) { return runIgraph(ig, s).membership; });
  const Quality serial = quality(o.serialSeeds, ig, truth, [&](unsigned int s) {
    return runMeasure(graph.get(), serialName, s, 0).membership;
  });

  // Time per thread count; the same membership everywhere.
  bool identical = true;
  // Holds the membership of the first timed run, against which every later run is compared,
  // whatever its thread count.
  Membership reference;
  std::vector<double> medians;
  std::uint64_t peak = 0;
  // Fills medians in step with o.threads, one entry per count, so that a position in one list can
  // be used in the other.
  for (int t : o.threads) {
    std::vector<double> times;
    for (int r = 0; r < o.reps; ++r) {
      Run run = runMeasure(graph.get(), parallelName, 1, t);
      times.push_back(run.seconds);
      if (t == most)
        peak = std::max(peak, run.peak);
      if (reference.empty())
        reference = run.membership;
      identical = identical && run.membership == reference;
    }
    medians.push_back(median(times));
  }
  // Seed 1 here as well, as in the parallel timings. Zero repetitions leave the list empty, and
  // the time becomes the -1 that fmt() prints as "-".
  std::vector<double> serialTimes, igraphTimes;
  for (int r = 0; r < o.serialReps; ++r)
    serialTimes.push_back(runMeasure(graph.get(), serialName, 1, 0).seconds);
  for (int r = 0; r < o.igraphReps; ++r)
    igraphTimes.push_back(runIgraph(ig, 1).seconds);
  const double serialTime = serialTimes.empty() ? -1 : median(serialTimes);
  const double igraphTime = igraphTimes.empty() ? -1 : median(igraphTimes);
  // These are positions, not thread counts. For the default list 1,2,4,8,15 they are 4 and 0, so
  // medians of 3.0 s on 1 thread and 0.3 s on 15 print a speed-up of 10.00.
  const std::size_t mostAt =
      std::max_element(o.threads.begin(), o.threads.end()) - o.threads.begin();
  const std::size_t oneAt =
      std::min_element(o.threads.begin(), o.threads.end()) - o.threads.begin();
  // The median at the highest thread count, which need not be the smallest one. The ratios and
  // edges per second below are based on it.
  const double fastest = medians[mostAt];

  std::printf("%s: %u nodes, %.0f edges\n", o.name.c_str(), file.nbNodes, m);
  std::printf("  quality     seeds  mean modularity  lowest  mean NMI  mean communities\n");
  auto row = [&](const char *who, const Quality &q) {
    std::printf("  %-10s %6d %16s %7s %9s %17.1f\n", who, q.seeds, fmt(q.meanQ, 4).c_str(),
                fmt(q.lowQ, 4).c_str(), fmt(q.meanNmi, 4).c_str(), q.communities);
  };
  row("parallel", ours);
  row("igraph", theirs);
  row("serial", serial);
  std::printf("  run() median s:");
  for (std::size_t i = 0; i < o.threads.size(); ++i)
    std::printf(" %d threads %.4f;", o.threads[i], medians[i]);
  std::printf(" Label Propagation %s; igraph %s\n", fmt(serialTime, 4).c_str(),
              fmt(igraphTime, 4).c_str());
  // A missing serial or igraph time is -1 and stays negative when divided by fastest, so its ratio
  // prints as "-" too. A graph without edges shows 0 bytes per edge instead of dividing by zero.
  std::printf(
      "  speed-up %d vs %d threads %.2f; Label Propagation / parallel %s; igraph / parallel "
      "%s; %.3g edges/s; peak %.2f bytes/edge\n",
      o.threads[mostAt], o.threads[oneAt], medians[oneAt] / fastest,
      fmt(serialTime / fastest, 1).c_str(), fmt(igraphTime / fastest, 1).c_str(), m / fastest,
      m > 0 ? double(peak) / m : 0.0);
  std::printf("  %s\n", identical ? "the same communities for every thread count and run"
                                  : "MISMATCH: the communities depend on the thread count");

  if (!o.tsv.empty()) {
    // Tested before fopen, since opening in append mode creates the file and it would then never
    // look new.
    const bool fresh = !std::ifstream(o.tsv).good();
    std::FILE *out = std::fopen(o.tsv.c_str(), "a");
    if (out == nullptr)
      throw std::runtime_error(o.tsv + ": " + std::strerror(errno));
    if (fresh)
      std::fprintf(out,
                   "graph\tnodes\tedges\tseeds\tours_q\tours_low_q\tours_nmi\tigraph_q\tigraph_"
                   "low_q\tigraph_nmi\tserial_q\tserial_nmi\tthreads\tours_s\tserial_s\tigraph_"
                   "s\tpeak_bytes_per_edge\tidentical\n");
    // The thread counts and their medians each go into a single column as comma-separated lists in
    // the same order, so the number of columns does not depend on --threads.
    std::string threads, times;
    for (std::size_t i = 0; i < o.threads.size(); ++i) {
      threads += (i ? "," : "") + std::to_string(o.threads[i]);
      times += (i ? "," : "") + fmt(medians[i], 6);
    }
    // The values must follow the header's column order. The serial columns test the seed count
    // because its mean stays 0, not negative, when no seed was run. The temporary strings behind
    // c_str() live until the call ends.
    std::fprintf(
        out, "%s\t%u\t%.0f\t%d\t%.6f\t%.6f\t%s\t%.6f\t%.6f\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%.3f\t%s\n",
        o.name.c_str(), file.nbNodes, m, o.seeds, ours.meanQ, ours.lowQ,
        fmt(ours.meanNmi, 6).c_str(), theirs.meanQ, theirs.lowQ, fmt(theirs.meanNmi, 6).c_str(),
        serial.seeds ? fmt(serial.meanQ, 6).c_str() : "-",
        serial.seeds ? fmt(serial.meanNmi, 6).c_str() : "-", threads.c_str(), times.c_str(),
        fmt(serialTime, 6).c_str(), fmt(igraphTime, 6).c_str(), m > 0 ? double(peak) / m : 0.0,
        identical ? "yes" : "no");
    std::fclose(out);
  }
  return identical ? 0 : 1;
}

} // namespace

// Exit status 2 means the comparison could not be completed, which keeps it apart from the 1 that
// compareAll() returns for differing memberships.
int main(int argc, char **argv) {
  try {
    return compareAll(parse(argc, argv));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "compare_parallel: %s\n", e.what());
    std::fprintf(stderr, "usage: compare_parallel [--plugins DIR] [--seeds N] [--threads LIST] "
                         "[--reps N] [--serial-seeds N] [--serial-reps N] [--igraph-seeds N] "
                         "[--igraph-reps N] [--truth FILE] [--name NAME] [--tsv FILE] EDGELIST\n");
    return 2;
  }
}
