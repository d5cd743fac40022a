// The edge set a generator builds and writes: undirected pairs of node ids in
// [0, nbNodes), kept as one 64-bit key each (smaller id in the high half), so
// that removing duplicates is one sort.
//
// Written as text, one edge per line, "u v" (decimal ids, one space), the
// form both `vemora communities` and igraph's edge-list reader take.
// scramble() hides the generator's construction order from the readers
// before writing: node ids go through a random permutation (so community
// members are not neighbours in memory), the lines are shuffled and each
// edge's two ends are swapped with probability one half.
#ifndef VEMORA_BENCH_EDGELIST_H
#define VEMORA_BENCH_EDGELIST_H

#include "bench/generators/SplitMix.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace graphgen {

class EdgeList {
public:
  explicit EdgeList(std::uint32_t nbNodes) : nbNodes(nbNodes) {}

  std::uint32_t numberOfNodes() const { return nbNodes; }
  std::size_t size() const { return keys.size(); }
  void reserve(std::size_t n) { keys.reserve(n); }

  // Self-loops are dropped here; duplicates stay until makeSimple().
  void add(std::uint32_t u, std::uint32_t v) {
    if (u == v)
      return;
    if (u > v)
      std::swap(u, v);
    keys.push_back((std::uint64_t(u) << 32) | v);
  }

  // Removes duplicate pairs (sorts the keys).
  void makeSimple();
  // Keeps a uniformly chosen subset of count edges when there are more.
  void keepRandom(std::size_t count, SplitMix &random);
  // Permutes the node ids, shuffles the edges and their orientation; the
  // last step before write() (pairs are no longer smaller id first).
  void scramble(SplitMix &random);
  // Calls f(u, v) for every edge, in the list's order.
  template <typename F> void forEach(F f) const {
    for (std::uint64_t key : keys)
      f(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xffffffffu));
  }
  // Writes every edge as a "u v" line; false when the stream fails.
  bool write(std::FILE *out) const;

private:
  std::uint32_t nbNodes;
  std::vector<std::uint64_t> keys;
};

} // namespace graphgen

#endif
