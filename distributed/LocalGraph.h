// LocalGraph: a process's part of the graph as the steps over MPI use it.
//
// Local indices: the owned nodes first (index i is position first + i),
// then the ghosts, the other ends of owned nodes' entries that another
// process owns, by increasing position (index count + j is ghost j). The
// neighbour sequences keep their order and their repetitions, with local
// indices in place of positions. An owned node with a ghost among its
// neighbours is a boundary node; the processes holding it as a ghost are
// those owning one of its ghosts (the graph is symmetric), found from its
// sequence when needed rather than kept.
//
// Memory: 8 bytes per owned node and 4 per entry for the sequences (8 per
// edge of its share, as both directions are kept), 4 per ghost, 1 per owned
// node for the boundary mark; 8 more per entry with weights.
#ifndef VEMORA_DISTRIBUTED_LOCALGRAPH_H
#define VEMORA_DISTRIBUTED_LOCALGRAPH_H

#include "distributed/GraphPart.h"
#include "distributed/NodeRanges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vmr::distributed {

class LocalGraph {
public:
  // Takes the part's sequences over (part keeps its names).
  LocalGraph(GraphPart &part, const NodeRanges &ranges);

  std::uint32_t owned() const { return count; }
  std::uint32_t ghosts() const { return static_cast<std::uint32_t>(ghostPositions.size()); }
  std::uint32_t firstPosition() const { return first; }
  bool weighted() const { return hasWeights; }

  // The whole graph's position of local index i.
  std::uint32_t position(std::uint32_t i) const {
    return i < count ? first + i : ghostPositions[i - count];
  }
  // The local index of a ghost's position; the position must be a ghost's.
  std::uint32_t ghostIndex(std::uint32_t position) const;

  std::uint64_t begin(std::uint32_t v) const { return offsets[v]; }
  std::uint64_t end(std::uint32_t v) const { return offsets[v + 1]; }
  std::uint32_t neighbour(std::uint64_t entry) const { return neighbours[entry]; }
  double weight(std::uint64_t entry) const { return weights[entry]; }
  std::uint64_t entries() const { return offsets.back(); }

  bool boundary(std::uint32_t v) const { return onBoundary[v] != 0; }
  // Calls visit(rank) once for every process that holds owned node v as a
  // ghost, in rank order; seen is the caller's scratch.
  template <class Visit>
  void forEachHolder(std::uint32_t v, std::vector<int> &seen, Visit visit) const {
    if (!onBoundary[v])
      return;
    seen.clear();
    for (std::uint64_t k = offsets[v]; k < offsets[v + 1]; ++k)
      if (neighbours[k] >= count) {
        const int owner = ranges.owner(ghostPositions[neighbours[k] - count]);
        if (std::find(seen.begin(), seen.end(), owner) == seen.end())
          seen.push_back(owner);
      }
    std::sort(seen.begin(), seen.end());
    for (int r : seen)
      visit(r);
  }

  // Bytes held.
  std::uint64_t bytes() const;

private:
  NodeRanges ranges;
  std::uint32_t first;
  std::uint32_t count;
  bool hasWeights;
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours;
  std::vector<double> weights;
  std::vector<std::uint32_t> ghostPositions;
  std::vector<std::uint8_t> onBoundary;
};

} // namespace vmr::distributed

#endif
