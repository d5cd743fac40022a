// LocalGraph: a process's part of the graph as the steps over MPI use it.
//
// Local indices: the owned nodes first (index i is position first + i),
// then the ghosts, the other ends of owned nodes' entries that another
// process owns, by increasing position (index count + j is ghost j). The
// neighbour sequences keep their order and their repetitions, with local
// indices in place of positions. Beside them:
// - for each ghost, the owned nodes with an entry pointing at it, one per
//   such entry (so that what a ghost's change means to its neighbours can be
//   applied without a search);
// - for each owned node, the processes that hold it as a ghost (those that
//   own one of its neighbours: the graph is symmetric), each once.
//
// Memory: 8 bytes per owned node and 4 per entry for the sequences (8 per
// edge of its share), 12 per ghost and 4 per entry that points at a ghost,
// and 8 per owned node plus 4 per holding process for the holders.
#ifndef VEMORA_DISTRIBUTED_LOCALGRAPH_H
#define VEMORA_DISTRIBUTED_LOCALGRAPH_H

#include "distributed/GraphPart.h"
#include "distributed/NodeRanges.h"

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

  // Owned nodes with an entry at ghost j (j counted from 0).
  std::uint64_t ghostBegin(std::uint32_t j) const { return ghostOffsets[j]; }
  std::uint64_t ghostEnd(std::uint32_t j) const { return ghostOffsets[j + 1]; }
  std::uint32_t ghostNeighbour(std::uint64_t k) const { return ghostNeighbours[k]; }

  // Processes that hold owned node v as a ghost.
  std::uint64_t holdersBegin(std::uint32_t v) const { return holderOffsets[v]; }
  std::uint64_t holdersEnd(std::uint32_t v) const { return holderOffsets[v + 1]; }
  int holder(std::uint64_t k) const { return holders[k]; }

  // Bytes held.
  std::uint64_t bytes() const;

private:
  std::uint32_t first;
  std::uint32_t count;
  bool hasWeights;
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours;
  std::vector<double> weights;
  std::vector<std::uint32_t> ghostPositions;
  std::vector<std::uint64_t> ghostOffsets;
  std::vector<std::uint32_t> ghostNeighbours;
  std::vector<std::uint64_t> holderOffsets;
  std::vector<std::int32_t> holders;
};

} // namespace vmr::distributed

#endif
