// CommunityGraph: the graph of a partition, one vertex per community. For
// each community its size and its internal edges (both ends inside) and
// external edges (one end inside); for each pair of communities joined by
// edges, how many join them. The graph is taken as undirected; a self-loop
// is an internal edge; parallel edges count with their multiplicity.
// Cost: linear in nodes and edges.
#ifndef VEMORA_ANALYSIS_COMMUNITYGRAPH_H
#define VEMORA_ANALYSIS_COMMUNITYGRAPH_H

#include "analysis/partition/Communities.h"
#include "graphio/graph/LoadedGraph.h"

#include <vector>

namespace vmr::analysis {

struct CommunityLink {
  unsigned int a, b; // a < b
  unsigned int edges;
};

struct CommunityGraph {
  std::vector<unsigned int> sizes;
  std::vector<unsigned int> internalEdges;
  std::vector<unsigned int> externalEdges;
  std::vector<CommunityLink> links; // ordered by (a, b)
};

CommunityGraph communityGraph(const graphio::LoadedGraph &graph, const Communities &communities);

} // namespace vmr::analysis

#endif
