// The bare baseline: label propagation with the plug-in's rules on
// compressed adjacency arrays, written for the benchmark to show what the
// hardware allows per pass.
//
// The rules are the plug-in's, so that for the same rand() state both give
// the same labels and the same community numbers:
// - node ids 0..n-1, each node's neighbour entries in the order of the edge
//   list (an edge u v appends v to u's entries and u to v's; a self-loop
//   gives its node two entries), which is the order of vmr::newGraph()'s
//   getInOutNodes after addNodes(n) and addEdge in edge-list order;
// - labels start as the node ids; the order starts as 0..n-1 and every pass
//   shuffles the order the previous one left: for k = 1..n-1, swap k with
//   rand() % (k + 1), one draw per position;
// - a node keeps its label unless some label is carried by strictly more of
//   its entries; the largest count wins, ties to the earliest entry; the
//   label is written at once; passes end after one without change;
// - communities are numbered from 0 by a depth-first walk over same-label
//   neighbours, started from each unnumbered node in the last pass's order.
// Counting uses one flat table over the labels, reset only where an update
// touched it, and the entries' labels are gathered once per update so that
// the three loops of an update read one random label per entry.
#ifndef VEMORA_BENCH_BASELINE_H
#define VEMORA_BENCH_BASELINE_H

#include <cstdint>
#include <utility>
#include <vector>

namespace baseline {

typedef std::vector<std::pair<std::uint32_t, std::uint32_t>> Edges;

// Compressed adjacency: the entries of node v are
// neighbours[offsets[v]] .. neighbours[offsets[v + 1] - 1].
struct Csr {
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours;

  Csr(std::uint32_t nbNodes, const Edges &edges);
  std::uint32_t numberOfNodes() const { return static_cast<std::uint32_t>(offsets.size() - 1); }
  std::uint64_t numberOfEntries() const { return neighbours.size(); }
};

class Propagation {
public:
  explicit Propagation(const Csr &graph);

  // One pass: shuffle, then update every node in the new order. True when a
  // label changed.
  bool pass();
  // Passes until one without change; the number of passes run.
  unsigned int run();
  // The community number of every node, from the current labels and order.
  std::vector<std::uint32_t> communities() const;

  const std::vector<std::uint32_t> &labels() const { return label; }

private:
  const Csr &graph;
  std::vector<std::uint32_t> label;
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> gathered;
};

} // namespace baseline

#endif
