// NodeRanges: how the nodes are split among the processes. Node positions
// are those of the single-machine program (0..n-1, order of first
// appearance in the file); process r owns the positions
// [n * r / P, n * (r + 1) / P), so every process owns a contiguous range
// and the ranges follow one another in rank order. The table is therefore
// written in node order by writing the ranges in rank order.
#ifndef VEMORA_DISTRIBUTED_NODERANGES_H
#define VEMORA_DISTRIBUTED_NODERANGES_H

#include <cstdint>

namespace vmr::distributed {

class NodeRanges {
public:
  NodeRanges(std::uint64_t nodes, int processes) : n(nodes), p(processes) {}

  std::uint64_t nodes() const { return n; }
  std::uint32_t first(int rank) const { return static_cast<std::uint32_t>(n * rank / p); }
  std::uint32_t count(int rank) const { return first(rank + 1) - first(rank); }
  // The process that owns position v (v < n).
  int owner(std::uint32_t v) const {
    int r = static_cast<int>((std::uint64_t(v) * p) / n);
    while (r + 1 < p && first(r + 1) <= v)
      ++r;
    while (first(r) > v)
      --r;
    return r;
  }

private:
  std::uint64_t n;
  int p;
};

} // namespace vmr::distributed

#endif
