/*
 * Measures how far several partitions of the same nodes agree. Community numbers are arbitrary in
 * each partition, so agreed and stability first bring them to a common form with renumbered, while
 * coAssignment only asks whether two nodes share a number within one partition. The NMI means
 * leave the comparison to comparePartitions. The functions share no state and can be called in any
 * order, but each partition must hold one entry per node.
 */
#include "analysis/partition/Consensus.h"

#include "analysis/partition/PartitionComparison.h"

#include <vemora/Graph.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace vmr::analysis {

Membership renumbered(const Membership &numbers) {
  std::unordered_map<unsigned int, unsigned int> index;
  Membership out(numbers.size());
  // The map's size before the insertion is the next free number: 7, 3, 7 become 0, 1, 0.
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out[i] = index.emplace(numbers[i], static_cast<unsigned int>(index.size())).first->second;
  return out;
}

WeightedEdges coAssignment(const graphio::LoadedGraph &graph,
                           const std::vector<Membership> &partitions, double threshold) {
  const unsigned int n = graph.nodeCount();
  // Each pair once, in the order of its first edge.
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  {
    std::unordered_map<std::uint64_t, char> seen;
    for (vmr::edge e : graph.graph->edges()) {
      const auto &ends = graph.graph->ends(e);
      std::int64_t u = graph.indexOf(ends.first), v = graph.indexOf(ends.second);
      if (u == v)
        continue;
      if (u > v)
        std::swap(u, v);
      // With u < v < n the key is unique to the pair: for n = 10, an edge between 2 and 5 gives 25
      // in either direction.
      if (seen.emplace(std::uint64_t(u) * n + std::uint64_t(v), 0).second)
        pairs.emplace_back(u, v);
    }
  }
  std::vector<double> share(pairs.size(), 0);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    unsigned int together = 0;
    for (const Membership &p : partitions)
      together += p[pairs[k].first] == p[pairs[k].second];
    share[k] = partitions.empty() ? 0 : double(together) / double(partitions.size());
  }
  // The heaviest share around each node, so that the threshold cuts no node
  // off from all its neighbours.
  std::vector<double> heaviest(n, 0);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    heaviest[pairs[k].first] = std::max(heaviest[pairs[k].first], share[k]);
    heaviest[pairs[k].second] = std::max(heaviest[pairs[k].second], share[k]);
  }
  WeightedEdges out;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    // The exact comparison works because heaviest holds copies of these same shares. At threshold
    // 0.5, a node whose edges weigh 0.3 and 0.2 still keeps the 0.3 one.
    const bool kept = share[k] >= threshold || share[k] == heaviest[pairs[k].first] ||
                      share[k] == heaviest[pairs[k].second];
    // Pairs that no partition puts together are dropped even when 0 is the heaviest share at an
    // end, so without partitions the result is empty.
    if (kept && share[k] > 0) {
      out.sources.push_back(pairs[k].first);
      out.targets.push_back(pairs[k].second);
      out.weights.push_back(share[k]);
    }
  }
  return out;
}

bool agreed(const std::vector<Membership> &partitions) {
  if (partitions.empty())
    return true;
  // Equal groupings become equal vectors: 5, 5, 2 and 0, 0, 1 both give 0, 0, 1.
  const Membership first = renumbered(partitions.front());
  for (std::size_t k = 1; k < partitions.size(); ++k)
    if (renumbered(partitions[k]) != first)
      return false;
  return true;
}

std::vector<double> stability(const Membership &consensus,
                              const std::vector<Membership> &partitions) {
  const Membership c = renumbered(consensus);
  const std::size_t n = c.size();
  unsigned int count = 0;
  for (unsigned int x : c)
    count = std::max(count, x + 1);
  std::vector<unsigned int> consensusSize(count, 0);
  for (unsigned int x : c)
    ++consensusSize[x];
  std::vector<double> out(n, 0);
  // For consensus 0, 0, 0, 1 and partition 0, 0, 1, 1, community 0 has majority 0, so its first
  // two nodes score 1 and its third 0; the last node, alone in the consensus but not here, scores
  // 0.
  for (const Membership &raw : partitions) {
    const Membership p = renumbered(raw);
    // Renumbered values stay below n, so n entries are enough whatever numbers the partition used.
    std::vector<unsigned int> size(n, 0);
    for (unsigned int x : p)
      ++size[x];
    // For each consensus community, the sizes of its overlaps with p's
    // communities, and the largest (lowest number on a tie).
    std::vector<std::unordered_map<unsigned int, unsigned int>> overlap(count);
    for (std::size_t v = 0; v < n; ++v)
      ++overlap[c[v]][p[v]];
    std::vector<unsigned int> majority(count, 0);
    for (unsigned int k = 0; k < count; ++k) {
      unsigned int best = 0;
      // The map is visited in no fixed order, so the tie rule is what makes the result repeatable;
      // the lowest number is the community whose first node comes earliest.
      for (const auto &[community, size] : overlap[k])
        if (size > best || (size == best && community < majority[k])) {
          best = size;
          majority[k] = community;
        }
    }
    // A node alone in the consensus is always in its own majority
    // community; what counts for it is whether the partition left it alone.
    for (std::size_t v = 0; v < n; ++v)
      out[v] += consensusSize[c[v]] == 1 ? size[p[v]] == 1 : p[v] == majority[c[v]];
  }
  // Turns the tallies into shares; without partitions every node stays at 0.
  if (!partitions.empty())
    for (double &s : out)
      s /= double(partitions.size());
  return out;
}

double meanPairwiseNmi(const std::vector<Membership> &partitions) {
  double sum = 0;
  std::size_t pairs = 0;
  for (std::size_t a = 0; a < partitions.size(); ++a)
    for (std::size_t b = a + 1; b < partitions.size(); ++b) {
      sum += comparePartitions(partitions[a], partitions[b]).nmi;
      ++pairs;
    }
  // Fewer than two partitions form no pair and count as full agreement, 1.
  return pairs == 0 ? 1 : sum / double(pairs);
}

double meanNmiTo(const Membership &reference, const std::vector<Membership> &partitions) {
  double sum = 0;
  for (const Membership &p : partitions)
    sum += comparePartitions(reference, p).nmi;
  return partitions.empty() ? 1 : sum / double(partitions.size());
}

} // namespace vmr::analysis
