// runCommunities: `vemora-mpi communities`, on every process of the job:
// open the outputs (process 0), seed, read the graph into parts, colour,
// propagate and number over the processes, write the table in node order
// and the summary. The table is the one `vemora communities INPUT
// --algorithm "Parallel Label Propagation"` writes with the same seed, byte
// for byte, for every number of processes and threads.
//
// Failures every process agrees on come back as a JobFailure on every
// process (JobFailure.h); process 0 prints it.
#ifndef VEMORA_DISTRIBUTED_COMMUNITIESRUN_H
#define VEMORA_DISTRIBUTED_COMMUNITIESRUN_H

#include "graphio/ReadOptions.h"

#include <optional>
#include <string>

namespace vmr::distributed {

enum class Reader { Auto, Leader, Ranges };

struct JobOptions {
  std::string input;
  std::string output = "-";
  std::string format;      // "" from the -o extension, else tsv
  std::string inputFormat; // "" from the name and the content, as vemora
  graphio::ReadOptions read;
  std::optional<unsigned int> seed;
  unsigned int threads = 0;   // per process; 0: OpenMP's default
  unsigned int maxPasses = 0; // 0: no cap
  bool retention = false;     // the "retention" variant
  bool quiet = false;
  std::string summaryJson; // "" for none
  // Auto: an edge list in a plain regular file is read in byte ranges by
  // every process, anything else by process 0 alone.
  Reader reader = Reader::Auto;
  std::uint64_t blockBytes = std::uint64_t(4) << 20; // read at a time by a process, in ranges
};

// Collective; returns 0, or throws JobFailure.
int runCommunities(const JobOptions &options);

} // namespace vmr::distributed

#endif
