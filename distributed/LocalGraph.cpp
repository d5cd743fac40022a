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
  if (offsets.empty())
    offsets.assign(std::size_t(count) + 1, 0);
  const std::uint64_t total = offsets.back();

  // The ghosts: every position outside the range, once, in order.
  for (std::uint64_t k = 0; k < total; ++k) {
    const std::uint32_t u = neighbours[k];
    if (u - first >= count)
      ghostPositions.push_back(u);
  }
  std::sort(ghostPositions.begin(), ghostPositions.end());
  ghostPositions.erase(std::unique(ghostPositions.begin(), ghostPositions.end()),
                       ghostPositions.end());
  ghostPositions.shrink_to_fit();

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
