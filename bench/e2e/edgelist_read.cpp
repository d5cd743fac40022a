// edgelist_read: reading an edge list and building the graph, ours next to
// igraph's, each in a process of its own so that the peak memory is that of
// the read alone.
//
//   edgelist_read ours|igraph EDGELIST
//
// ours: graphio::readGraphFile as `vemora` calls it (threads from
// OMP_NUM_THREADS or the processors taskset leaves); igraph:
// igraph_read_graph_edgelist (integers only, nodes 0 to the largest id)
// into an undirected igraph_t. Prints one line: the seconds of the read and
// build, the resident memory (MB of 2^20 bytes) the graph holds once built
// (resident size after the read, the memory freed given back to the system,
// minus before it), and the peak resident size during the read above the
// size before it.
#include "graphio/GraphFile.h"

#include <igraph.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <omp.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double residentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The kernel's high-water mark, reset so that it starts from now.
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3 || (std::strcmp(argv[1], "ours") != 0 && std::strcmp(argv[1], "igraph") != 0)) {
    std::fprintf(stderr, "usage: edgelist_read ours|igraph EDGELIST\n");
    return 2;
  }
  const bool ours = std::strcmp(argv[1], "ours") == 0;
  resetPeak();
  const double before = residentMB();
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0, after = 0, peak = 0;
  unsigned long long nodes = 0, edges = 0;
  if (ours) {
    vmr::graphio::LoadedGraph g =
        vmr::graphio::readGraphFile(argv[2], "edgelist", {}, nullptr, nullptr);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = peakMB();
    malloc_trim(0);
    after = residentMB();
    nodes = g.nodeCount();
    edges = g.graph->numberOfEdges();
  } else {
    igraph_t graph;
    FILE *in = std::fopen(argv[2], "r");
    if (in == nullptr || igraph_read_graph_edgelist(&graph, in, 0, IGRAPH_UNDIRECTED) != 0) {
      std::fprintf(stderr, "edgelist_read: igraph could not read %s\n", argv[2]);
      return 1;
    }
    std::fclose(in);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = peakMB();
    malloc_trim(0);
    after = residentMB();
    nodes = static_cast<unsigned long long>(igraph_vcount(&graph));
    edges = static_cast<unsigned long long>(igraph_ecount(&graph));
    igraph_destroy(&graph);
  }
  std::printf("%s threads=%d nodes=%llu edges=%llu seconds=%.3f graph_mb=%.1f peak_mb=%.1f\n",
              argv[1], ours ? omp_get_max_threads() : 1, nodes, edges, seconds, after - before,
              peak - before);
  return 0;
}
