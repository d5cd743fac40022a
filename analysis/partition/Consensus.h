// Consensus of several partitions of one graph, after Lancichinetti and
// Fortunato (Consensus clustering in complex networks, Scientific Reports 2,
// 336, 2012), and how firmly each node sits in it.
//
// The steps are pure functions of the partitions and the graph's edges, so
// the answer depends on nothing else (no thread count, no order of runs):
// - coAssignment: the co-assignment graph. Each edge {u, v} of the graph
//   (once per pair, loops left out) weighs the share of the partitions that
//   put u and v together; edges below the threshold are dropped, except that
//   a node would otherwise lose all its edges keeps its heaviest ones, so
//   that no node is cut off by the threshold alone.
// - agreed: whether all partitions are the same partition (numbers aside).
// - stability: for each node v of consensus community C, the share of the
//   partitions in which v is in C's majority community (the community of
//   that partition holding most members of C; a tie goes to the community of
//   the lowest number). A node alone in the consensus would be so in every
//   partition; for it, the share of the partitions that leave it alone (a
//   node the runs put with one side or the other, and so with neither in the
//   consensus, is not stable).
// - meanPairwiseNmi / meanNmiTo: the mean NMI over the pairs of partitions,
//   and of each partition to one.
// Partitions are community numbers per node, in the graph's node order.
#ifndef VEMORA_ANALYSIS_CONSENSUS_H
#define VEMORA_ANALYSIS_CONSENSUS_H

#include "graphio/graph/LoadedGraph.h"

#include <cstdint>
#include <vector>

namespace vmr::analysis {

using Membership = std::vector<unsigned int>;

struct WeightedEdges {
  std::vector<std::int64_t> sources, targets; // node indices
  std::vector<double> weights;
};

WeightedEdges coAssignment(const graphio::LoadedGraph &graph,
                           const std::vector<Membership> &partitions, double threshold = 0.5);

bool agreed(const std::vector<Membership> &partitions);

std::vector<double> stability(const Membership &consensus,
                              const std::vector<Membership> &partitions);

double meanPairwiseNmi(const std::vector<Membership> &partitions);
double meanNmiTo(const Membership &reference, const std::vector<Membership> &partitions);

// Numbers renumbered 0..k-1 in order of first appearance.
Membership renumbered(const Membership &numbers);

} // namespace vmr::analysis

#endif
