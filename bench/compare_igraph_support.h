// What the comparison program needs besides the three contenders: the edge
// list read once, memory probes, timing statistics and the rand() position
// from which it counts the plug-in's passes.
#ifndef VEMORA_BENCH_COMPARE_IGRAPH_SUPPORT_H
#define VEMORA_BENCH_COMPARE_IGRAPH_SUPPORT_H

#include "bench/baseline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace compare {

// An edge list: one edge per line, two non-negative decimal node ids
// separated by blanks; blank lines are skipped. Nodes are 0..max id (ids
// never named are isolated nodes), as igraph's edge-list reader has them.
struct EdgeListFile {
  std::uint32_t nbNodes = 0;
  baseline::Edges edges;
};
// Throws std::runtime_error naming the file and line of the first fault.
EdgeListFile readEdgeList(const std::string &path);

// Peak resident memory of a stretch of the program, in bytes above the
// resident size at its start. Linux: the start returns freed heap to the
// system and resets the kernel's high-water mark (/proc/self/clear_refs);
// where that is refused, the figure is the process's peak so far.
class PeakProbe {
public:
  PeakProbe();
  // The highest resident size since the start, above the start.
  std::uint64_t peakAbove() const;
  // The resident size now, above the start: what the stretch kept.
  std::uint64_t residentAbove() const;

private:
  std::uint64_t startResident;
  bool reset;
};
// The process's resident size and its high-water mark, in bytes.
std::uint64_t residentBytes();
std::uint64_t peakResidentBytes();

// Minimum, median and maximum of repeated timings, in seconds.
struct Timings {
  std::vector<double> seconds;
  double min() const;
  double median() const;
  double max() const;
};

// The number of passes a run made that drew exactly drawsPerPass rand()
// values per pass after srand(seed) and nothing else: found by replaying the
// sequence up to the two values the generator yields next (the caller draws
// them right after the run). 0 when no number of passes up to maxPasses fits.
unsigned int passesFromRandPosition(unsigned int seed, std::uint64_t drawsPerPass, int next1,
                                    int next2, unsigned int maxPasses);

} // namespace compare

#endif
