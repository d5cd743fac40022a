// plp::colourClasses: a proper colouring of the snapshot's nodes, computed in
// parallel and deterministically, and its colour classes (independent sets).
//
// The colouring is the greedy one in priority order: nodes taken from the
// highest priority down, each given the smallest colour no neighbour of
// higher priority has. Priorities come from the run seed (draw of stream
// colouringPriority for the node's position; a tie, which needs equal 64-bit
// draws, goes to the lower position). It is computed the way Jones and
// Plassmann do: in rounds, every uncoloured node none of whose uncoloured
// neighbours has a higher priority takes its colour, those nodes being
// pairwise non-adjacent; the result is exactly the sequential greedy one,
// whatever the thread count. Self-loops are ignored (a node never conflicts
// with itself), so no two different adjacent nodes share a colour.
//
// Cost: every node's entries are walked three times in all, whatever the
// number of rounds: once at the start to count its earlier neighbours, and in
// its own round once to read their colours and once to count down its later
// ones. Each round ends with a barrier, and with random priorities the number
// of rounds (the longest chain of decreasing priorities) grows slowly with
// the graph. Memory while it runs: 20 bytes per node (the colour, the count
// of earlier neighbours still uncoloured, and three lists of round members).
#ifndef VEMORA_METRIC_PARALLELCOLOURING_H
#define VEMORA_METRIC_PARALLELCOLOURING_H

#include "metric/plp/AdjacencySnapshot.h"

#include <cstdint>
#include <vector>

namespace plp {

struct ColourClasses {
  // Node positions class by class, by increasing position within a class.
  std::vector<std::uint32_t> members;
  // Class c holds members[begin[c]] .. members[begin[c + 1] - 1].
  std::vector<std::uint32_t> begin;
  std::uint32_t count() const { return static_cast<std::uint32_t>(begin.size() - 1); }
};

// The colour of every node position.
std::vector<std::uint32_t> greedyColouring(const AdjacencySnapshot &graph, std::uint64_t seed,
                                           int threads);

ColourClasses colourClasses(const AdjacencySnapshot &graph, std::uint64_t seed, int threads);

} // namespace plp

#endif
