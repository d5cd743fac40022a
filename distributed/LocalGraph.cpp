/*
 * Turns a process's part from whole-graph positions into local indices. The constructor takes over
 * the part's vectors, gathers foreign neighbours into a sorted ghost list, then rewrites the
 * entries in place. ghostIndex searches that list, so the list must be complete before the
 * rewriting starts.
 */
#include "distributed/LocalGraph.h"

#include <algorithm>
#include <utility>

namespace vmr::distributed {

LocalGraph::LocalGraph(GraphPart &part, const NodeRanges &nodeRanges)
    : ranges(nodeRanges), first(part.first), count(part.count), hasWeights(part.weighted),
      offsets(std::move(part.offsets)), neighbours(std::move(part.neighbours)),
      weights(std::move(part.weights)) {
  part.offsets = {};
  part.neighbours = {};
  part.weights = {};
  // A part without offsets gets zeros, so that offsets.back() below has an element to read.
  if (offsets.empty())
    offsets.assign(std::size_t(count) + 1, 0);
  const std::uint64_t total = offsets.back();

  // The ghosts: every position outside the range, once, in order, found
  // through a bitmap of the whole graph's positions (n / 8 bytes for a
  // moment) rather than a list of every cut entry.
  {
    std::vector<std::uint64_t> seen((ranges.nodes() + 63) / 64, 0);
    std::uint64_t found = 0;
    for (std::uint64_t k = 0; k < total; ++k) {
      const std::uint32_t u = neighbours[k];
      // Unsigned wrap-around tests both ends of the range at once: with first 10 and count 5, 12
      // gives 2 (owned) and 7 gives 4294967293 (ghost).
      if (u - first >= count) {
        std::uint64_t &word = seen[u / 64];
        const std::uint64_t bit = std::uint64_t(1) << (u % 64);
        found += (word & bit) == 0;
        word |= bit;
      }
    }
    ghostPositions.reserve(found);
    // Words and bits are taken upwards, each step clearing the lowest set bit, so the list comes
    // out sorted, as ghostIndex's binary search needs.
    for (std::size_t w = 0; w < seen.size(); ++w)
      for (std::uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
        ghostPositions.push_back(static_cast<std::uint32_t>(w * 64 + __builtin_ctzll(bits)));
  }

  // Positions become local indices.
  onBoundary.assign(count, 0);
  for (std::uint32_t v = 0; v < count; ++v)
    for (std::uint64_t k = offsets[v]; k < offsets[v + 1]; ++k) {
      const std::uint32_t u = neighbours[k];
      if (u - first < count) {
        neighbours[k] = u - first;
      } else {
        neighbours[k] = ghostIndex(u);
        onBoundary[v] = 1;
      }
    }
}

// With count 5 and ghosts at 7 and 20, position 20 gives 5 + 1 = 6.
std::uint32_t LocalGraph::ghostIndex(std::uint32_t position) const {
  return count + static_cast<std::uint32_t>(
                     std::lower_bound(ghostPositions.begin(), ghostPositions.end(), position) -
                     ghostPositions.begin());
}

std::uint64_t LocalGraph::bytes() const {
  return offsets.capacity() * 8 + neighbours.capacity() * 4 + weights.capacity() * 8 +
         ghostPositions.capacity() * 4 + onBoundary.capacity();
}

} // namespace vmr::distributed
