// vmr::AdjacencyView: read access to the adjacency arrays of a graph that
// keeps them in memory, for a measure that walks every neighbourhood many
// times over and would otherwise pay virtual iterator calls per entry.
//
// It stands beside vmr::Graph, whose interface it leaves as it is: a graph
// offers it by also deriving from AdjacencyView (our host core's graphs do),
// and a measure asks for it with dynamic_cast<const vmr::AdjacencyView *>
// on the graph, walking through getInOutNodes/getInOutEdges when the host
// offers none.
//
// entries(position) describes the adjacency of the node at that position of
// nodes(): `size` entries, for each the other end as getInOutNodes yields it
// and the edge as getInOutEdges yields it, in the same order. The arrays stay
// valid, and the graph's reads may be made from several threads at once,
// until the graph changes.
#ifndef VEMORA_ADJACENCYVIEW_H
#define VEMORA_ADJACENCYVIEW_H

#include <vemora/Edge.h>
#include <vemora/Node.h>

namespace vmr {

class AdjacencyView {
public:
  struct Entries {
    const node *opposites;
    const edge *edges;
    unsigned int size;
  };

  virtual ~AdjacencyView() = default;
  virtual Entries entries(unsigned int position) const = 0;
};

} // namespace vmr

#endif
