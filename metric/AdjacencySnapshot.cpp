// Building the compact neighbourhood copy in parallel (see
// AdjacencySnapshot.h).
#include "AdjacencySnapshot.h"
#include "ParallelFailure.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/Iterator.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace plp {

namespace {

// Position of every node of the graph by id: the identity while every node
// sits at its id's position (a root graph nothing was deleted from), else a
// table over the ids, UINT_MAX for ids outside the graph.
class Positions {
public:
  Positions(const vmr::Graph& graph, int threads, ParallelFailure& failure)
      : nodes(graph.nodes()) {
    const std::uint32_t n = static_cast<std::uint32_t>(nodes.size());
    bool identity = true;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(&& : identity)
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i)
      identity = identity && nodes[i].id == static_cast<std::uint32_t>(i);
    // An empty table is the sign for operator() that ids are positions.
    if (identity)
      return;
    table.assign(graph.nodeIdBound(), UINT_MAX);
#pragma omp parallel num_threads(threads)
    forEach(n, failure, [&](std::uint32_t i) {
      // Node ids are distinct, so no two threads write the same slot.
      if (nodes[i].id < table.size())
        table[nodes[i].id] = i;
    });
    // An exception may not leave an OpenMP region, so one held in failure is raised here, after
    // the threads have joined.
    failure.rethrow();
  }

  std::uint32_t operator()(vmr::node u) const {
    if (table.empty())
      return u.id < nodes.size() ? u.id : UINT_MAX;
    // With nodes of ids 4, 7 and 9, id 7 gives 1 and id 5 gives UINT_MAX.
    return u.id < table.size() ? table[u.id] : UINT_MAX;
  }

private:
  // Refers to the graph's own vector, which must stay unchanged while positions are looked up.
  const std::vector<vmr::node>& nodes;
  std::vector<std::uint32_t> table;
};

template <class T> using Owned = std::unique_ptr<vmr::Iterator<T>>;

} // namespace

// Walks each neighbourhood twice: the first walk sizes the arrays, the second fills them. Node i
// owns the entries from offsets[i] up to offsets[i + 1], so threads write to disjoint ranges
// without locks. The graph must not change between the walks.
AdjacencySnapshot::AdjacencySnapshot(const vmr::Graph& graph, const vmr::DoubleProperty* weight,
                                     int threads)
    : hasWeights(weight != nullptr) {
  const std::vector<vmr::node>& nodes = graph.nodes();
  const std::uint32_t n = static_cast<std::uint32_t>(nodes.size());
  ParallelFailure failure;
  const Positions position(graph, threads, failure);

  // Walk 1: entries per node, kept in offsets[i + 1].
  offsets.assign(std::size_t(n) + 1, 0);
#pragma omp parallel num_threads(threads)
  forEach(n, failure, [&](std::uint32_t i) {
    std::uint64_t count = 0;
    // Weights belong to edges, so a weighted snapshot walks edges and takes the opposite end;
    // otherwise neighbours are enough. Both walks must branch alike for their counts to agree.
    if (weight == nullptr) {
      Owned<vmr::node> it(graph.getInOutNodes(nodes[i]));
      while (it->hasNext())
        count += position(it->next()) != UINT_MAX;
    } else {
      Owned<vmr::edge> it(graph.getInOutEdges(nodes[i]));
      while (it->hasNext())
        count += position(graph.opposite(it->next(), nodes[i])) != UINT_MAX;
    }
    offsets[i + 1] = count;
  }, 256);
  // Must come before the summing, since a failed walk leaves counts incomplete.
  failure.rethrow();
  for (std::uint32_t i = 0; i < n; ++i)
    offsets[i + 1] += offsets[i];

  // Walk 2: the entries themselves, never more than walk 1 counted.
  neighbours.resize(offsets[n]);
  if (weight != nullptr)
    weights.resize(offsets[n]);
#pragma omp parallel num_threads(threads)
  forEach(n, failure, [&](std::uint32_t i) {
    std::uint64_t at = offsets[i];
    const std::uint64_t stop = offsets[i + 1];
    if (weight == nullptr) {
      Owned<vmr::node> it(graph.getInOutNodes(nodes[i]));
      // The bound at < stop keeps a longer second walk from writing into the next node's range;
      // surplus entries are dropped.
      while (at < stop && it->hasNext()) {
        const std::uint32_t u = position(it->next());
        if (u != UINT_MAX)
          neighbours[at++] = u;
      }
    } else {
      Owned<vmr::edge> it(graph.getInOutEdges(nodes[i]));
      while (at < stop && it->hasNext()) {
        const vmr::edge e = it->next();
        const std::uint32_t u = position(graph.opposite(e, nodes[i]));
        if (u != UINT_MAX) {
          // Written at the same index as the neighbour, before at advances, which keeps the two
          // arrays parallel.
          weights[at] = weight->getEdgeValue(e);
          neighbours[at++] = u;
        }
      }
    }
    // A shorter second walk would leave zero-filled entries that read as links to position 0, so
    // it is an error.
    if (at != stop)
      throw std::runtime_error("Parallel Label Propagation: the graph yielded fewer neighbours "
                               "of a node on a second walk than on the first");
  }, 256);
  failure.rethrow();
}

// Counts reserved capacity rather than size, and leaves out the object itself.
std::uint64_t AdjacencySnapshot::bytes() const {
  return offsets.capacity() * sizeof(std::uint64_t) + neighbours.capacity() * sizeof(std::uint32_t) +
         weights.capacity() * sizeof(double);
}

} // namespace plp
