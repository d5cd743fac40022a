// Partition statistics of a community result: number of communities, size of
// the largest, number of singletons, and Newman's modularity
//
//   Q = sum over communities c of ( L_c / m - (D_c / 2m)^2 )
//
// where m is the number of edges, L_c the number of edges with both ends in
// c and D_c the sum of the degrees of c's nodes. The graph is taken as
// undirected and unweighted; parallel edges count with their multiplicity; a
// self-loop is one edge inside its node's community that adds 2 to the
// node's degree (the convention of networkx and igraph). Q is NaN for a graph
// without edges.
//
// Communities are told apart by their values; nothing assumes they are
// numbered 0..k-1. Cost: linear in nodes and edges.
#ifndef VEMORA_ANALYSIS_PARTITION_H
#define VEMORA_ANALYSIS_PARTITION_H

#include "graphio/graph/LoadedGraph.h"
#include "graphio/table/NodeResult.h"

namespace vmr::analysis {

struct PartitionStats {
  unsigned int communities = 0;
  unsigned int largest = 0;
  unsigned int singletons = 0;
  double modularity = 0;
};

PartitionStats partitionStats(const graphio::LoadedGraph &graph, const graphio::NodeResult &result);

} // namespace vmr::analysis

#endif
