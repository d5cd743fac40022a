// plp_phases: the steps of a "Parallel Label Propagation" run timed one by
// one on a graph read as `vemora` reads it, to see where a run's time goes.
//
//   plp_phases [--threads N] [--seed S] [--reps R] EDGELIST
//
// Reads the edge list with graphio::readGraphFile, then R times (default 3)
// takes the snapshot, the colour classes, the passes and the numbering of the
// measure's steps (metric/plp) with the seed S (default 1) on N threads
// (default OpenMP's). Prints one line per repetition: seconds of each step and
// in all, the passes, the colour classes, the communities, and the bytes per
// edge the snapshot and the classes hold. Then, apart, one pass alone
// (max_passes 1, on the same classes: "pass1"), so that a full pass can be
// told from the run's later, lighter ones, and the summary's statistics of
// the communities found (analysis::partitionStats: "stats", with the modularity), and the
// processor seconds of the colouring, the passes and the pass alone (*_cpu, all threads: the
// figures to compare on a loaded machine, where a step also waits for processors). The numbers
// must be the same in every repetition, else the exit status is 1.
#include "analysis/partition/Partition.h"
#include "graphio/GraphFile.h"
#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/LabelGroupNumbering.h"
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/SemiSynchronousPropagation.h"

#include <vemora/Graph.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor seconds of the whole process so far (all its threads): on a
// loaded machine a step's wall time counts the time its threads waited for a
// processor, its processor time does not (but counts spinning waits).
double processorSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

} // namespace

int main(int argc, char **argv) {
  int threads = omp_get_max_threads(), reps = 3;
  std::uint64_t seed = 1;
  const char *path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
      threads = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc)
      reps = std::atoi(argv[++i]);
    else if (path == nullptr && argv[i][0] != '-')
      path = argv[i];
    else
      path = nullptr, i = argc;
  }
  if (path == nullptr || threads < 1 || reps < 1) {
    std::fprintf(stderr, "usage: plp_phases [--threads N] [--seed S] [--reps R] EDGELIST\n");
    return 2;
  }
  const Clock::time_point readStart = Clock::now();
  vmr::graphio::LoadedGraph loaded =
      vmr::graphio::readGraphFile(path, "edgelist", {}, nullptr, nullptr);
  const double readSeconds = since(readStart);
  const vmr::Graph &graph = *loaded.graph;
  const double edges = std::max(1.0, static_cast<double>(graph.numberOfEdges()));
  std::printf("read=%.3f nodes=%u edges=%u threads=%d\n", readSeconds, graph.numberOfNodes(),
              graph.numberOfEdges(), threads);

  std::vector<std::uint32_t> first;
  for (int r = 0; r < reps; ++r) {
    const Clock::time_point start = Clock::now();
    const plp::AdjacencySnapshot snapshot(graph, nullptr, threads);
    const double snapshotSeconds = since(start);
    Clock::time_point step = Clock::now();
    double cpu = processorSeconds();
    const plp::ColourClasses classes = plp::colourClasses(snapshot, seed, threads);
    const double colouringSeconds = since(step);
    const double colouringCpu = processorSeconds() - cpu;
    step = Clock::now();
    cpu = processorSeconds();
    const plp::PropagationOutcome outcome = plp::propagate(snapshot, classes, seed, threads);
    const double passesSeconds = since(step);
    const double passesCpu = processorSeconds() - cpu;
    step = Clock::now();
    const std::vector<std::uint32_t> numbers =
        plp::numberLabelGroups(snapshot, outcome.labels, threads);
    const double numberingSeconds = since(step);
    const double allSeconds = since(start);
    plp::PassSettings one;
    one.maxPasses = 1;
    step = Clock::now();
    cpu = processorSeconds();
    plp::propagate(snapshot, snapshot, classes, seed, threads, one);
    const double passSeconds = since(step);
    const double passCpu = processorSeconds() - cpu;
    const std::vector<double> values(numbers.begin(), numbers.end());
    step = Clock::now();
    const vmr::analysis::PartitionStats stats =
        vmr::analysis::partitionStats(loaded, vmr::graphio::NodeResult{"community", true, values});
    const double statsSeconds = since(step);
    std::uint32_t communities = 0;
    for (std::uint32_t c : numbers)
      communities = std::max(communities, c + 1);
    const double classBytes =
        static_cast<double>(classes.members.size() * 4 + classes.begin.size() * 4);
    std::printf("snapshot=%.3f colouring=%.3f passes=%.3f numbering=%.3f run=%.3f passcount=%u "
                "classes=%u communities=%u snapshot_bytes_per_edge=%.1f "
                "class_bytes_per_edge=%.1f pass1=%.3f stats=%.3f modularity=%.17g "
                "colouring_cpu=%.3f passes_cpu=%.3f pass1_cpu=%.3f\n",
                snapshotSeconds, colouringSeconds, passesSeconds, numberingSeconds, allSeconds,
                outcome.passes, classes.count(), communities,
                static_cast<double>(snapshot.bytes()) / edges, classBytes / edges, passSeconds,
                statsSeconds, stats.modularity, colouringCpu, passesCpu, passCpu);
    if (r == 0)
      first = numbers;
    else if (numbers != first) {
      std::fprintf(stderr, "plp_phases: repetition %d gave other numbers\n", r + 1);
      return 1;
    }
  }
  return 0;
}
