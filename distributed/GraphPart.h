// GraphPart: what reading gives each process: the size of the whole graph,
// the node range it owns (NodeRanges.h), the names of those nodes, and their
// neighbour sequences exactly as the single-machine measure's snapshot holds
// them: for each owned node, in the order the host graph yields them, the
// positions of the other ends of its incoming and outgoing edges (a
// self-loop twice, each of several edges between two nodes on its own),
// with the edges' weights when they are read.
#ifndef VEMORA_DISTRIBUTED_GRAPHPART_H
#define VEMORA_DISTRIBUTED_GRAPHPART_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmr::distributed {

// Names one after another: name i is bytes[ends[i - 1], ends[i]).
struct NameList {
  std::string bytes;
  std::vector<std::uint64_t> ends;

  void add(std::string_view name) {
    bytes.append(name);
    ends.push_back(bytes.size());
  }
  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::uint64_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(bytes).substr(begin, ends[i] - begin);
  }
};

struct GraphPart {
  std::uint64_t nodes = 0; // of the whole graph
  std::uint64_t edges = 0;
  std::uint32_t first = 0; // the owned positions: [first, first + count)
  std::uint32_t count = 0;
  NameList names; // of the owned nodes, in position order
  bool weighted = false;
  // Entries of owned node first + i: offsets[i] .. offsets[i + 1] - 1.
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours; // positions in the whole graph
  std::vector<double> weights;           // one per entry, when weighted
  // How an edge list was read ("tab", "comma", "space"; "" for another
  // format) and whether its first data line was a header.
  std::string delimiter;
  bool headerLine = false;
};

} // namespace vmr::distributed

#endif
