// numberAcrossProcesses: the communities of the final labels, numbered as
// the single-machine measure numbers them (metric/plp/LabelGroupNumbering.h):
// a community is a maximal set of nodes with one label joined through
// entries between nodes of that label; communities are numbered 0..k-1 in
// the order of their first (lowest) position.
//
// How: each process joins its owned nodes along same-label entries between
// them (union-find, each set's root its lowest position); every node's
// group is then named by the lowest position known to be in it, and these
// names cross the cut entries in rounds (an exchange and a reduction each)
// until no name falls any more: then every node carries the lowest position
// of its community. The nodes that carry their own position are the
// communities' first nodes; they are numbered in rank order (an exclusive
// sum of their counts), and every other node asks the owner of its first
// node for the number.
//
// Besides the numbers, the statistics of the summary, computed where the
// communities' first nodes live: their number, the largest size, the
// singletons, and Newman's modularity, added up community by community in
// number order (one running sum passed from rank to rank), so that it is
// the double the single-machine program prints (the weighted one up to the
// order in which the weights of a community are added).
#ifndef VEMORA_DISTRIBUTED_DISTRIBUTEDNUMBERING_H
#define VEMORA_DISTRIBUTED_DISTRIBUTEDNUMBERING_H

#include "distributed/Communicator.h"
#include "distributed/LocalGraph.h"
#include "distributed/NodeRanges.h"

#include <cstdint>
#include <vector>

namespace vmr::distributed {

struct LocalCommunities {
  std::vector<std::uint32_t> numbers; // of the owned nodes
  std::uint32_t rounds = 0;           // of the naming
  // The communities whose first node is owned here: numbers firstNumber ..
  // firstNumber + count - 1 (the processes' ranges follow rank order).
  std::uint32_t firstNumber = 0;
  std::uint32_t count = 0;
};

// labels: by local index, owned and ghosts, the ghosts' current; taken,
// and let go once the groups of owned nodes and which cut entries join
// equal labels are known.
LocalCommunities numberAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                       const NodeRanges &ranges, std::vector<std::uint32_t> labels);

struct CommunityStats {
  std::uint64_t communities = 0;
  std::uint64_t largest = 0;
  std::uint64_t singletons = 0;
  // Newman's modularity, weighted when the graph is (each edge counting its
  // weight, as vemora's summary after --weights); NaN when its m is 0.
  double modularity = 0;
  bool weighted = false;
  double unweightedModularity = 0;
};

// The statistics of the numbering over the whole graph (edges: of the whole
// graph; every entry weighs 1).
CommunityStats statsAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                    const LocalCommunities &communities, std::uint64_t edges);

} // namespace vmr::distributed

#endif
