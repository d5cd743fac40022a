// plp::colourClasses: a proper colouring of the snapshot's nodes, computed in
// parallel and deterministically, and its colour classes (independent sets).
//
// The colouring is the greedy one in priority order: nodes taken from the
// highest priority down, each given the smallest colour no neighbour of
// higher priority has. Priorities come from the run seed (draw of stream
// colouringPriority for the node's position; a tie, which needs equal 64-bit
// draws, goes to the lower position). Self-loops are ignored (a node never
// conflicts with itself), so no two different adjacent nodes share a colour.
// The result is exactly the sequential greedy one, whatever the thread count.
//
// How it is computed: the nodes are put in that order once (a counting sort
// into buckets of about 64 nodes by the high bits of their priorities, each
// bucket then sorted), and the threads take the buckets in order, colouring
// their nodes one after the other from the colours of the neighbours before
// them. A neighbour that has a colour always comes before the node (one after
// it would wait for it); a neighbour without one is compared by priority,
// and when it comes before, the thread waits until it has a colour: it
// colours that neighbour itself once the neighbour's own earlier neighbours
// have theirs (both threads then write the same colour, which depends on
// those alone), and else yields its processor. The first node not coloured
// never waits, so the sweep always ends.
//
// Cost: one walk over the entries (one read of a colour per entry, the
// entries of nodes ahead fetched early, as the nodes come in no memory
// order), a priority per node and per entry whose neighbour has no colour
// yet, and no barrier but the sorting's. Memory while it runs: 5 bytes per
// node (the colour, a byte where no node has more than 254 entries, else 4;
// the order), 4 per bucket for the buckets' bounds (a bucket per 32 to 64
// nodes) and 4 per thread and bucket for the sort; at the end 4 more per node
// for the colours it returns.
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
