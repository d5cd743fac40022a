// plp::numberLabelGroups: the communities of a labelling, numbered.
//
// A community is a maximal set of nodes carrying the same label and joined
// through neighbour entries between nodes of that label (edge direction plays
// no part). Communities are numbered 0, 1, ..., k - 1 in the order of their
// first node in the graph's node order (the lowest position), so the result
// depends only on the labels and the graph, never on the thread count.
//
// Computed as connected components with a concurrent union-find: every link
// hangs the root of higher position under the one of lower position (a
// compare-and-swap on the root), and finds halve their paths. Cost: about
// one pass over the entries plus near-constant work per link. Memory: 4 bytes
// per node besides the result.
#ifndef VEMORA_METRIC_LABELGROUPNUMBERING_H
#define VEMORA_METRIC_LABELGROUPNUMBERING_H

#include "metric/plp/AdjacencySnapshot.h"

#include <cstdint>
#include <vector>

namespace plp {

// The community number of every node position.
std::vector<std::uint32_t> numberLabelGroups(const AdjacencySnapshot &graph,
                                             const std::vector<std::uint32_t> &labels, int threads);

} // namespace plp

#endif
