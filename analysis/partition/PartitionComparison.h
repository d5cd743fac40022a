// Comparing two partitions of the same nodes, with the measures (and the
// conventions) of igraph's compare_communities:
//
// - nmi: normalised mutual information, 2 I(A;B) / (H(A) + H(B)); 1 when
//   both entropies are 0 (each partition a single community, or no nodes).
// - vi: variation of information, H(A) + H(B) - 2 I(A;B), natural logarithm.
// - rand: the share of node pairs that both partitions put alike (together
//   in both, or apart in both); NaN (undefined) for fewer than two nodes.
// - adjustedRand: Hubert and Arabie's adjusted Rand index; NaN where it is
//   0/0, which happens for fewer than two nodes and when both partitions are
//   the same trivial one (all nodes together, or every node alone).
// - splitJoin: van Dongen's split-join distance, the sum of the two
//   projection distances, n - sum over A's communities of their largest
//   overlap with one of B's, and the same from B.
//
// Communities are told apart by their numbers, which need not be dense.
// Cost: linear in the number of nodes (one hash table of the pairs).
#ifndef VEMORA_ANALYSIS_PARTITIONCOMPARISON_H
#define VEMORA_ANALYSIS_PARTITIONCOMPARISON_H

#include <vector>

namespace vmr::analysis {

struct PartitionComparison {
  double nmi = 0;
  double vi = 0;
  double rand = 0;
  double adjustedRand = 0;
  double splitJoin = 0;
};

// a[i] and b[i] are node i's communities; the two have the same length.
PartitionComparison comparePartitions(const std::vector<unsigned int> &a,
                                      const std::vector<unsigned int> &b);

} // namespace vmr::analysis

#endif
