// Partition statistics of a community result: number of communities, size of
// the largest, number of singletons, and Newman's modularity
//
//   Q = sum over communities c of ( L_c / m - (D_c / 2m)^2 )
//
// where m is the number of edges, L_c the number of edges with both ends in
// c and D_c the sum of the degrees of c's nodes. The graph is taken as
// undirected; parallel edges count with their multiplicity; a self-loop is
// one edge inside its node's community that adds 2 to the node's degree (the
// convention of networkx and igraph).
//
// When the graph carries edge weights (LoadedGraph::weights), modularity is
// the weighted one, each edge counting its weight instead of 1 in m, L_c and
// D_c (networkx's modularity with weight="weight", igraph's with weights),
// and unweightedModularity keeps the count of edges beside it; without
// weights the two are equal. Each is NaN when its m is 0 (no edges, or
// weights that are all 0).
//
// Communities are told apart by their values; nothing assumes they are
// numbered 0..k-1. Cost: linear in nodes and edges, on OpenMP's threads: the
// numbering of values that are whole numbers below n (first nodes found with
// an atomic minimum, numbered slice by slice in node order), and the edge
// counts of the unweighted sums when each thread can keep a table of the
// communities, node by node through the host's adjacency arrays where it
// offers them (vmr::AdjacencyView: every edge is an entry of both ends, a
// self-loop two of its node). Counts are whole numbers, so the figures are
// the same on any number of threads. The weighted sums stay on one thread in
// edge order, whose rounding the figures printed keep.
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
  bool weighted = false; // whether modularity counts the graph's weights
  double unweightedModularity = 0;
};

PartitionStats partitionStats(const graphio::LoadedGraph &graph, const graphio::NodeResult &result);

} // namespace vmr::analysis

#endif
