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
// Layout: offsets (n + 1 words of 8 bytes) and, per node, where its entries
// start (8 bytes). Where the host offers its arrays, every node sits at its
// id's position and the snapshot is unweighted and of all entries, the
// entries are the host's own (nothing per entry: 16 bytes per node in all);
// otherwise they are copied as neighbour positions (4 bytes per entry, 2
// entries per edge), plus 8 bytes per entry for weights: 8 bytes per edge
// and 16 per node unweighted, 24 per edge weighted. The flat form (begin,
// end, neighbour of an entry index; the distributed program's leader reads
// it) of a snapshot that uses the host's arrays is copied on its first use;
// the measure itself reads each node's entries through entries() and never
// needs it.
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
#include <mutex>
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

  // The neighbour positions of v's entries, and their number.
  const std::uint32_t *entries(std::uint32_t v) const { return starts[v]; }
  std::uint32_t degree(std::uint32_t v) const {
    return static_cast<std::uint32_t>(offsets[v + 1] - offsets[v]);
  }
  // The weight of v's j-th entry (a weighted snapshot).
  double weight(std::uint32_t v, std::uint32_t j) const { return weights[offsets[v] + j]; }

  // The flat form: v's entries are begin(v) .. end(v) - 1.
  std::uint64_t begin(std::uint32_t v) const { return offsets[v]; }
  std::uint64_t end(std::uint32_t v) const { return offsets[v + 1]; }
  std::uint32_t neighbour(std::uint64_t entry) const { return flat()[entry]; }
  double weight(std::uint64_t entry) const { return weights[entry]; }

  // Hints that v's offsets, or the start of its entries, will be read soon.
  void prefetchOffsets(std::uint32_t v) const {
    __builtin_prefetch(&offsets[v]);
    __builtin_prefetch(&starts[v]);
  }
  void prefetchEntries(std::uint32_t v) const { __builtin_prefetch(starts[v]); }

  // Bytes held by the snapshot.
  std::uint64_t bytes() const;

private:
  const std::vector<std::uint32_t> &flat() const;

  std::vector<std::uint64_t> offsets;
  std::vector<const std::uint32_t *> starts;
  // The copied entries; for a snapshot of the host's arrays, the flat form
  // once asked for.
  mutable std::vector<std::uint32_t> neighbours;
  mutable std::once_flag flattened;
  bool viewed = false;
  std::vector<double> weights;
  bool hasWeights;
};

} // namespace plp

#endif
