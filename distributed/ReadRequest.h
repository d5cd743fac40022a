// ReadRequest: what the processes read and how, the same on every process.
#ifndef VEMORA_DISTRIBUTED_READREQUEST_H
#define VEMORA_DISTRIBUTED_READREQUEST_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"

#include <cstdint>
#include <string>

namespace vmr::distributed {

struct ReadRequest {
  std::string path;   // "-" for standard input (process 0's)
  std::string format; // an --input-format value, "" to guess as vemora does
  graphio::ReadOptions options;
  graphio::NoteSink notes; // called on the process that finds the note
  int threads = 1;         // per process
  // Bytes of an edge list each process reads at a time (RangeRead.h).
  std::uint64_t blockBytes = std::uint64_t(4) << 20;
};

} // namespace vmr::distributed

#endif
