// plp::AdjacencySnapshot: a compact copy of a host graph's neighbourhoods,
// taken at the start of a "Parallel Label Propagation" run. It reads the
// adjacency arrays directly when the host offers them (vmr::AdjacencyView,
// as our host core does), and walks the framework's graph interface
// otherwise, so the measure runs in any host.
//
// Nodes are numbered by their position in graph.nodes() (0..n-1). The
// neighbour sequence of position i lists, in the order the host yields them,
// the positions of the other ends of its adjacency entries: those of
// getInOutNodes(node) when unweighted, those of getInOutEdges(node) and
// opposite(edge, node) when weighted (each entry then carries the edge's
// weight); a view gives both in that order. A self-loop therefore appears
// as the host gives it (twice in our host), and each of several edges
// between two nodes counts on its own. An entry whose other end is not a
// node of the graph (a host that disagrees with itself) is left out.
//
// Layout: offsets (n + 1 words of 8 bytes) and neighbour positions (4 bytes
// per entry, 2 entries per edge), plus 8 bytes per entry for weights: 8 bytes
// per edge and 8 per node unweighted, 24 per edge weighted.
//
// Building reads the host from `threads` OpenMP threads at once: node
// vectors, membership, neighbour iterators or arrays and edge values are
// read concurrently and nothing of the host is written. Our host allows that
// (its reads are const and its neighbour iterators come from per-thread
// pools); a host whose reads are not safe from several threads must be run
// with threads = 1. Each node's entries are walked twice (count, then fill),
// so the host must yield the same sequence both times: one that yields fewer
// the second time is refused with std::runtime_error, and extra entries are
// not read. Exceptions of the host pass through
// after the parallel work has stopped. Weights are taken as they are: the
// caller validates them first (see WeightCheck.h).
#ifndef VEMORA_METRIC_ADJACENCYSNAPSHOT_H
#define VEMORA_METRIC_ADJACENCYSNAPSHOT_H

#include <cstdint>
#include <vector>

namespace vmr {
class DoubleProperty;
class Graph;
} // namespace vmr

namespace plp {

// Which adjacency entries of a node its sequence lists: all of them, those
// of its incoming edges only (the other ends are its predecessors: getInNodes
// and getInEdges), or those of its outgoing edges only (getOutNodes and
// getOutEdges). One direction is always walked through the iterators.
enum class EntryDirection { all, incoming, outgoing };

class AdjacencySnapshot {
public:
  // weight: null for an unweighted snapshot.
  AdjacencySnapshot(const vmr::Graph &graph, const vmr::DoubleProperty *weight, int threads,
                    EntryDirection direction = EntryDirection::all);

  std::uint32_t size() const { return static_cast<std::uint32_t>(offsets.size() - 1); }
  bool weighted() const { return hasWeights; }

  std::uint64_t begin(std::uint32_t v) const { return offsets[v]; }
  std::uint64_t end(std::uint32_t v) const { return offsets[v + 1]; }
  std::uint32_t neighbour(std::uint64_t entry) const { return neighbours[entry]; }
  double weight(std::uint64_t entry) const { return weights[entry]; }

  // Hints that v's offsets, or the start of its entries, will be read soon.
  void prefetchOffsets(std::uint32_t v) const { __builtin_prefetch(&offsets[v]); }
  void prefetchEntries(std::uint32_t v) const { __builtin_prefetch(&neighbours[offsets[v]]); }

  // Bytes held by the snapshot.
  std::uint64_t bytes() const;

private:
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours;
  std::vector<double> weights;
  bool hasWeights;
};

} // namespace plp

#endif
