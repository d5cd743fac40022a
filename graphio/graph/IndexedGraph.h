// Building a LoadedGraph from edges given as node indices, for callers that
// hold a graph in memory already (the Python module's networkx, igraph and
// array graphs) rather than in a file.
//
// Nodes 0 .. nodeCount-1 are created in that order and named by their index
// in decimal ("0", "1", ...), so names are unique whatever the caller's node
// objects are; edge k joins sources[k] and targets[k], created in k order.
// With weights (one per edge), LoadedGraph::weights holds them.
#ifndef VEMORA_GRAPHIO_INDEXEDGRAPH_H
#define VEMORA_GRAPHIO_INDEXEDGRAPH_H

#include "graphio/graph/LoadedGraph.h"

#include <cstddef>
#include <cstdint>

namespace vmr::graphio {

struct IndexedEdges {
  std::uint64_t nodeCount = 0;
  std::size_t edgeCount = 0;
  const std::int64_t *sources = nullptr;
  const std::int64_t *targets = nullptr;
  const double *weights = nullptr; // null: unweighted
  bool directed = false;
};

// Throws std::invalid_argument for an index outside 0 .. nodeCount-1, a
// weight that is not a finite number >= 0, or more nodes or edges than a
// graph holds; the message names the edge by its position.
LoadedGraph buildIndexedGraph(const IndexedEdges &edges);

} // namespace vmr::graphio

#endif
