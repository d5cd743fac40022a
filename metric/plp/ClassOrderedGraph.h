// plp::ClassOrderedGraph: a snapshot's neighbourhoods renumbered so that the
// members of each colour class sit at consecutive positions, for the label
// passes: a class step then reads the offsets, the neighbour entries and the
// nodes' own labels and marks one after the other instead of at random over
// the node order.
//
// Position i holds the node at position classes.members[i] of the snapshot
// (its original position, original(i)); class c occupies positions
// classes.begin[c] .. classes.begin[c + 1] - 1. Each node's entries keep
// their order (the order of first appearance of the labels, on which the
// choice among maxima rests); only the positions they name are renumbered.
//
// Layout: offsets (8 bytes per node), neighbour positions (4 bytes per
// entry), weights (8 bytes per entry) when the snapshot has them, and the
// renumbering (4 bytes per node, shared by the graphs laid out in one order).
// Built in parallel on `threads` threads: one walk over the entries.
#ifndef VEMORA_METRIC_PLP_CLASSORDEREDGRAPH_H
#define VEMORA_METRIC_PLP_CLASSORDEREDGRAPH_H

#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/ParallelColouring.h"

#include <cstdint>
#include <vector>

namespace plp {

// The renumbering: the class-ordered position of every original position.
class ClassOrder {
public:
  ClassOrder(const ColourClasses &classes, int threads);

  std::uint32_t size() const { return static_cast<std::uint32_t>(original_.size()); }
  // The original position of class-ordered position i, and back.
  std::uint32_t original(std::uint32_t i) const { return original_[i]; }
  std::uint32_t ordered(std::uint32_t v) const { return ordered_[v]; }

private:
  const std::vector<std::uint32_t> &original_; // the classes' members
  std::vector<std::uint32_t> ordered_;
};

class ClassOrderedGraph {
public:
  ClassOrderedGraph(const AdjacencySnapshot &graph, const ClassOrder &order, int threads);

  std::uint32_t size() const { return static_cast<std::uint32_t>(offsets.size() - 1); }
  bool weighted() const { return hasWeights; }

  std::uint64_t begin(std::uint32_t i) const { return offsets[i]; }
  std::uint64_t end(std::uint32_t i) const { return offsets[i + 1]; }
  std::uint32_t neighbour(std::uint64_t entry) const { return neighbours[entry]; }
  double weight(std::uint64_t entry) const { return weights[entry]; }

  // Bytes held by the graph (the order not included).
  std::uint64_t bytes() const;

private:
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours;
  std::vector<double> weights;
  bool hasWeights;
};

} // namespace plp

#endif
