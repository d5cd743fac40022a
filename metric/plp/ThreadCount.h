// plp::threadCount: how many threads a "Parallel Label Propagation" run
// uses. The result never depends on it; only the time does.
//
// A count the caller gives is used as it is, at most one thread per
// entriesPerGivenThread neighbour entries (a smaller graph gains nothing from
// more). Without one (0), the count is the smallest of:
// - the processors this process may run on (`available`: OpenMP's default
//   team size, which follows the CPU affinity mask and OMP_NUM_THREADS);
// - one thread per entriesPerDefaultThread neighbour entries: below about a
//   million edges a run is bound by the barrier after each colour class
//   (some 20 us each, tens of classes per pass), which more threads only
//   lengthen;
// - the processors left idle by the rest of the machine: `online` times the
//   idle share (online - others) / online, where others is the one-minute
//   load average less this thread. A barrier waits for its slowest thread,
//   so a thread that has to share its processor holds up all the others;
//   but at least a quarter of the available processors, whatever the load:
//   the passes' barriers and the colouring's waits yield the processor, and
//   on a machine loaded 2.5 to 5 times over (load 35 to 75 on 15
//   processors) 4 threads still ran 1.7 to 4 times faster than one, 12
//   slower than 4;
// and at least 1.
#ifndef VEMORA_METRIC_PLP_THREADCOUNT_H
#define VEMORA_METRIC_PLP_THREADCOUNT_H

#include <cstdint>

namespace plp {

const std::uint64_t entriesPerGivenThread = 32768;
const std::uint64_t entriesPerDefaultThread = std::uint64_t(1) << 21;

struct Machine {
  int available = 1; // processors this process may use
  int online = 1;    // processors of the machine
  double load = 0;   // one-minute load average, negative when unknown
};

// The machine as it is now.
Machine currentMachine();

// requested: the caller's count, 0 for the default; entries: neighbour
// entries of the graph (2 per edge).
int threadCount(unsigned int requested, std::uint64_t entries, const Machine &machine);

} // namespace plp

#endif
