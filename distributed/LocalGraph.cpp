#include "distributed/LocalGraph.h"

#include <algorithm>
#include <utility>

namespace vmr::distributed {

LocalGraph::LocalGraph(GraphPart &part, const NodeRanges &ranges)
    : first(part.first), count(part.count), hasWeights(part.weighted),
      offsets(std::move(part.offsets)), neighbours(std::move(part.neighbours)),
      weights(std::move(part.weights)) {
  part.offsets = {};
  part.neighbours = {};
  part.weights = {};
  const std::uint64_t total = offsets.empty() ? 0 : offsets.back();
  if (offsets.empty())
    offsets.assign(std::size_t(count) + 1, 0);

  // The ghosts: every position outside the range, once, in order.
  for (std::uint64_t k = 0; k < total; ++k) {
    const std::uint32_t u = neighbours[k];
    if (u - first >= count)
      ghostPositions.push_back(u);
  }
  std::sort(ghostPositions.begin(), ghostPositions.end());
  ghostPositions.erase(std::unique(ghostPositions.begin(), ghostPositions.end()),
                       ghostPositions.end());

  // Positions become local indices; the ghost sequences are counted.
  ghostOffsets.assign(ghostPositions.size() + 1, 0);
  for (std::uint64_t k = 0; k < total; ++k) {
    const std::uint32_t u = neighbours[k];
    if (u - first < count) {
      neighbours[k] = u - first;
    } else {
      const std::uint32_t j = ghostIndex(u) - count;
      neighbours[k] = count + j;
      ++ghostOffsets[j + 1];
    }
  }
  for (std::size_t j = 0; j < ghostPositions.size(); ++j)
    ghostOffsets[j + 1] += ghostOffsets[j];
  ghostNeighbours.resize(ghostOffsets.back());
  std::vector<std::uint64_t> next(ghostOffsets.begin(), ghostOffsets.end() - 1);
  holderOffsets.assign(std::size_t(count) + 1, 0);
  std::vector<std::int32_t> seen; // the holders of one node
  for (std::uint32_t v = 0; v < count; ++v) {
    seen.clear();
    for (std::uint64_t k = offsets[v]; k < offsets[v + 1]; ++k) {
      const std::uint32_t u = neighbours[k];
      if (u < count)
        continue;
      ghostNeighbours[next[u - count]++] = v;
      const int owner = ranges.owner(ghostPositions[u - count]);
      if (std::find(seen.begin(), seen.end(), owner) == seen.end())
        seen.push_back(owner);
    }
    std::sort(seen.begin(), seen.end());
    holders.insert(holders.end(), seen.begin(), seen.end());
    holderOffsets[v + 1] = holders.size();
  }
  holders.shrink_to_fit();
  ghostPositions.shrink_to_fit();
}

std::uint32_t LocalGraph::ghostIndex(std::uint32_t position) const {
  return count + static_cast<std::uint32_t>(
                     std::lower_bound(ghostPositions.begin(), ghostPositions.end(), position) -
                     ghostPositions.begin());
}

std::uint64_t LocalGraph::bytes() const {
  return offsets.capacity() * 8 + neighbours.capacity() * 4 + weights.capacity() * 8 +
         ghostPositions.capacity() * 4 + ghostOffsets.capacity() * 8 +
         ghostNeighbours.capacity() * 4 + holderOffsets.capacity() * 8 + holders.capacity() * 4;
}

} // namespace vmr::distributed
