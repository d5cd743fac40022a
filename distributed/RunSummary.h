// The summary vemora-mpi prints on standard error after the table (and
// writes as JSON with --summary-json): the lines of `vemora communities`
// (nodes, edges, communities, largest community, singletons, modularity,
// algorithm, seed, passes, converged, read time, run time; modularity with six decimals, "n/a"
// without edges; after --weights the weighted one, marked so, and the unweighted one after it),
// then what is particular to a run over processes: their number, the threads of each, the peak
// memory of the largest process and, over the processes, the most bytes of peak memory per edge of
// a process's share (half its neighbour entries), the same for the read alone, the bytes of the
// largest process's part of the graph per edge of its share, and the bytes one process sent per
// pass at most.
//
// JSON: the keys of vemora's summary ("command", "algorithm", "input",
// "delimiter" and "header" for edge lists, "nodes", "edges", "communities",
// "largest_community", "singletons", "modularity", "modularity_weighted",
// "unweighted_modularity" (when weighted), "seed", "passes", "converged",
// "read_seconds", "run_seconds"), then "processes", "threads", and by rank:
// "share_edges", "peak_memory_bytes" (of the whole run), "read_peak_memory_bytes" (once the part
// was read), "graph_bytes" (the part as the passes hold it) and "bytes_sent_per_pass"; then the
// largest process's per edge of its share: "peak_bytes_per_edge", "read_peak_bytes_per_edge" and
// "graph_bytes_per_edge".
#ifndef VEMORA_DISTRIBUTED_RUNSUMMARY_H
#define VEMORA_DISTRIBUTED_RUNSUMMARY_H

#include <cstdint>
#include <string>
#include <vector>

namespace vmr::distributed {

struct RunSummary {
  std::string input;
  std::string delimiter; // "" when the input is no edge list
  bool headerLine = false;
  std::uint64_t nodes = 0;
  std::uint64_t edges = 0;
  std::uint64_t communities = 0;
  std::uint64_t largest = 0;
  std::uint64_t singletons = 0;
  double modularity = 0;
  bool weightedModularity = false; // modularity counts the weights
  double unweightedModularity = 0;
  unsigned int seed = 0;
  double readSeconds = 0;
  double runSeconds = 0;
  int processes = 1;
  int threads = 1; // of the passes, per process
  std::uint32_t passes = 0;
  bool converged = false;
  std::vector<std::uint64_t> peakMemory;     // by rank
  std::vector<std::uint64_t> readPeakMemory; // by rank
  std::vector<std::uint64_t> graphBytes;     // by rank
  std::vector<std::uint64_t> shareEdges;     // by rank: half the entries it owns
  std::vector<std::uint64_t> sentPerPass;    // by rank
};

std::string summaryText(const RunSummary &summary);
std::string summaryJson(const RunSummary &summary);

} // namespace vmr::distributed

#endif
