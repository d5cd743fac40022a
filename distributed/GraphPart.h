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
#include <utility>
#include <vector>

namespace vmr::distributed {

// Names one after another, each as its length (a base-128 varint: one byte
// below 128) and its bytes: a byte or two per name beside its bytes, read
// in order.
class NameList {
public:
  void add(std::string_view name) {
    char length[10];
    bytes.append(length, putLength(length, name.size()));
    bytes.append(name);
    ++count;
  }
  std::size_t size() const { return count; }
  // Calls visit(name) for every name, in order.
  template <class Visit> void forEach(Visit visit) const {
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t length = 0;
      for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        length |= std::size_t(byte & 0x7F) << shift;
        if (byte < 0x80)
          break;
      }
      visit(std::string_view(bytes).substr(at, length));
      at += length;
    }
  }
  // The list as bytes, and back (for a message).
  const std::string &encoded() const { return bytes; }
  static NameList decode(std::string encoded, std::size_t count) {
    NameList list;
    list.bytes = std::move(encoded);
    list.count = count;
    return list;
  }
  // The bytes of a length's varint, and the varint written at out.
  static std::size_t lengthBytes(std::size_t length) {
    std::size_t size = 1;
    for (; length >= 0x80; length >>= 7)
      ++size;
    return size;
  }
  static std::size_t putLength(char *out, std::size_t length) {
    std::size_t at = 0;
    for (; length >= 0x80; length >>= 7)
      out[at++] = static_cast<char>(0x80 | (length & 0x7F));
    out[at++] = static_cast<char>(length);
    return at;
  }

private:
  std::string bytes;
  std::size_t count = 0;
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
