// colourAcrossProcesses: the greedy colouring of "Parallel Label
// Propagation" (metric/plp/ParallelColouring.h) over the processes: nodes
// taken from the highest priority down (colouringPriority of the node's
// position, a tie to the lower position), each given the smallest colour no
// neighbour of higher priority has. The colouring in priority order is
// unique, so the one computed here is the single-machine one, colour for
// colour, however the nodes are split.
//
// How: each node waits for its neighbours of higher priority (a counter per
// entry, self-loops aside). A process colours every owned node whose wait is
// over, which may end the wait of further owned nodes at once, until none is
// left; then the colours of its boundary nodes go to the processes that
// hold them as ghosts, whose arrival ends more waits. Rounds repeat until
// every node of the graph is coloured (a global sum), and each colours at
// least the node of highest priority among those left, so they end. Cost: one
// walk of the entries in all, one exchange and one reduction per round; the
// rounds are those of the longest chain of decreasing priorities that
// crosses from process to process, few on the graphs measured.
#ifndef VEMORA_DISTRIBUTED_DISTRIBUTEDCOLOURING_H
#define VEMORA_DISTRIBUTED_DISTRIBUTEDCOLOURING_H

#include "distributed/Communicator.h"
#include "distributed/LocalGraph.h"

#include <cstdint>
#include <vector>

namespace vmr::distributed {

struct LocalClasses {
  std::uint32_t count = 0; // colour classes of the whole graph
  // Owned local indices class by class, increasing within a class; class c
  // holds members[begin[c]] .. members[begin[c + 1] - 1] (possibly none).
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> begin;
  std::uint32_t rounds = 0; // of the colouring
};

LocalClasses colourAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                   std::uint64_t seed);

} // namespace vmr::distributed

#endif
