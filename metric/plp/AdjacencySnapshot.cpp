// Building the compact neighbourhood copy in parallel (see
// AdjacencySnapshot.h).
#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/ParallelFailure.h"

#include <vemora/AdjacencyView.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/Iterator.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace plp {

namespace {

// Position of every node of the graph by id: the identity while every node
// sits at its id's position (a root graph nothing was deleted from); a table
// over [lowest id, highest id] while that range is at most four slots per
// node (or small); otherwise the (id, position) pairs sorted by id, searched.
// UINT_MAX for an id outside the graph.
class Positions {
public:
  // One parallel pass finds both whether the ids equal the positions and how far they spread, and
  // this picks one of the three forms. The object keeps a reference to the graph's node vector, so
  // it must not outlive the graph. An empty graph counts as identity.
  Positions(const vmr::Graph &graph, int threads, ParallelFailure &failure) : nodes(graph.nodes()) {
    const std::uint32_t n = static_cast<std::uint32_t>(nodes.size());
    bool identity = true;
    std::uint32_t lowest = UINT_MAX, highest = 0;
#pragma omp parallel for num_threads(threads) schedule(static) \
    reduction(&& : identity) reduction(min : lowest) reduction(max : highest)
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i) {
      identity = identity && nodes[i].id == static_cast<std::uint32_t>(i);
      lowest = std::min(lowest, nodes[i].id);
      highest = std::max(highest, nodes[i].id);
    }
    if (identity)
      return;
    // For 1000 nodes with ids 5000 to 12000 the spread is 7000, below 4 * 1000 + 4096 = 8096, so a
    // table of 7001 slots with base 5000 is built. The 64-bit arithmetic keeps the limit from
    // wrapping for large n.
    if (std::uint64_t(highest) - lowest < 4 * std::uint64_t(n) + 4096) {
      base = lowest;
      table.assign(std::size_t(highest - lowest) + 1, UINT_MAX);
#pragma omp parallel num_threads(threads)
      // Node ids are distinct, so no two threads write the same slot. Ids in the range without a
      // node keep UINT_MAX.
      forEach(n, failure, [&](std::uint32_t i) { table[nodes[i].id - base] = i; });
      failure.rethrow();
      return;
    }
    sorted.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
      sorted[i] = {nodes[i].id, i};
    std::sort(sorted.begin(), sorted.end());
  }

  // Every node sits at its id's position.
  bool identity() const {
    // The other two forms arise only with at least one node and then fill one of the vectors, so
    // both being empty identifies the identity form.
    return sorted.empty() && table.empty();
  }

  std::uint32_t operator()(vmr::node u) const {
    if (!sorted.empty()) {
      // Position 0 is the smallest second value, so the search lands on the pair with this id if
      // there is one.
      auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(u.id, 0u));
      return it != sorted.end() && it->first == u.id ? it->second : UINT_MAX;
    }
    if (table.empty())
      return u.id < nodes.size() ? u.id : UINT_MAX;
    // With base 5000, id 4999 becomes 4294967295, which is past the table's end, so one comparison
    // rejects ids on both sides.
    const std::uint32_t at = u.id - base; // wraps below base
    return at < table.size() ? table[at] : UINT_MAX;
  }

private:
  const std::vector<vmr::node> &nodes;
  std::uint32_t base = 0;
  std::vector<std::uint32_t> table;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sorted;
};

// Deletes the host's iterator on every way out, including an exception in the middle of a walk.
template <class T> using Owned = std::unique_ptr<vmr::Iterator<T>>;

} // namespace

// Either borrows the host's arrays or copies the entries in two walks: the first counts them so
// that each node gets its own range, the second fills the ranges in parallel without locks.
AdjacencySnapshot::AdjacencySnapshot(const vmr::Graph &graph, const vmr::DoubleProperty *weight,
                                     int threads, EntryDirection direction)
    : hasWeights(weight != nullptr) {
  auto nodesOf = [&graph, direction](vmr::node v) {
    return direction == EntryDirection::all        ? graph.getInOutNodes(v)
           : direction == EntryDirection::incoming ? graph.getInNodes(v)
                                                   : graph.getOutNodes(v);
  };
  auto edgesOf = [&graph, direction](vmr::node v) {
    return direction == EntryDirection::all        ? graph.getInOutEdges(v)
           : direction == EntryDirection::incoming ? graph.getInEdges(v)
                                                   : graph.getOutEdges(v);
  };
  const std::vector<vmr::node> &nodes = graph.nodes();
  const std::uint32_t n = static_cast<std::uint32_t>(nodes.size());
  ParallelFailure failure;
  const Positions position(graph, threads, failure);
  // The view is used only when both directions are wanted; one direction goes through the host's
  // iterators.
  const vmr::AdjacencyView *view =
      direction == EntryDirection::all ? dynamic_cast<const vmr::AdjacencyView *>(&graph) : nullptr;
  starts.resize(n);
  if (view != nullptr && position.identity() && weight == nullptr) {
    // The host's arrays are the entries: their other ends are node ids,
    // which are the positions.
    viewed = true;
    offsets.assign(std::size_t(n) + 1, 0);
#pragma omp parallel num_threads(threads)
    forEach(
        n, failure,
        [&](std::uint32_t i) {
          const vmr::AdjacencyView::Entries e = view->entries(i);
          offsets[i + 1] = e.size;
          // This points into the host's own array, so the snapshot is valid only while the graph
          // stays unchanged.
          starts[i] = e.size == 0 ? nullptr : &e.opposites[0].id;
        },
        4096);
    failure.rethrow();
    // Running sums turn counts into ranges: counts 2, 0, 3 give offsets 0, 2, 2, 5, so node 2 owns
    // entries 2 to 4.
    for (std::uint32_t i = 0; i < n; ++i)
      offsets[i + 1] += offsets[i];
    return;
  }

  // Walk 1: entries per node, kept in offsets[i + 1].
  offsets.assign(std::size_t(n) + 1, 0);
#pragma omp parallel num_threads(threads)
  forEach(
      n, failure,
      [&](std::uint32_t i) {
        std::uint64_t count = 0;
        if (view != nullptr) {
          const vmr::AdjacencyView::Entries e = view->entries(i);
          if (position.identity())
            count = e.size;
          else
            for (unsigned int k = 0; k < e.size; ++k)
              count += position(e.opposites[k]) != UINT_MAX;
        } else if (weight == nullptr) {
          // Without weights the neighbour nodes are enough; with weights the edges are walked
          // instead, since the second walk needs each edge to look up its value.
          Owned<vmr::node> it(nodesOf(nodes[i]));
          while (it->hasNext())
            count += position(it->next()) != UINT_MAX;
        } else {
          Owned<vmr::edge> it(edgesOf(nodes[i]));
          while (it->hasNext())
            count += position(graph.opposite(it->next(), nodes[i])) != UINT_MAX;
        }
        offsets[i + 1] = count;
      },
      256);
  // Exceptions may not leave an OpenMP region, so a failure is raised again here, before the
  // counts are used.
  failure.rethrow();
  for (std::uint32_t i = 0; i < n; ++i)
    offsets[i + 1] += offsets[i];

  // Walk 2: the entries themselves, never more than walk 1 counted.
  neighbours.resize(offsets[n]);
  if (weight != nullptr)
    weights.resize(offsets[n]);
#pragma omp parallel num_threads(threads)
  forEach(
      n, failure,
      [&](std::uint32_t i) {
        std::uint64_t at = offsets[i];
        const std::uint64_t stop = offsets[i + 1];
        if (view != nullptr) {
          const vmr::AdjacencyView::Entries e = view->entries(i);
          // The stop bound keeps a node from writing into the next node's range should this walk
          // yield more than was counted.
          for (unsigned int k = 0; k < e.size && at < stop; ++k) {
            const std::uint32_t u = position(e.opposites[k]);
            if (u == UINT_MAX)
              continue;
            if (weight != nullptr)
              weights[at] = weight->getEdgeValue(e.edges[k]);
            neighbours[at++] = u;
          }
        } else if (weight == nullptr) {
          Owned<vmr::node> it(nodesOf(nodes[i]));
          while (at < stop && it->hasNext()) {
            const std::uint32_t u = position(it->next());
            if (u != UINT_MAX)
              neighbours[at++] = u;
          }
        } else {
          Owned<vmr::edge> it(edgesOf(nodes[i]));
          // The bound is tested first, so the iterator is not asked for entries beyond the counted
          // ones.
          while (at < stop && it->hasNext()) {
            const vmr::edge e = it->next();
            const std::uint32_t u = position(graph.opposite(e, nodes[i]));
            if (u != UINT_MAX) {
              weights[at] = weight->getEdgeValue(e);
              neighbours[at++] = u;
            }
          }
        }
        // A shortfall would leave unfilled slots that read as neighbour 0, so it ends the build.
        if (at != stop)
          throw std::runtime_error("Parallel Label Propagation: the graph yielded fewer neighbours "
                                   "of a node on a second walk than on the first");
        // The pointer stays valid because neighbours already has its final size; flat() resizes it
        // only in the viewed case, where starts points elsewhere.
        starts[i] = neighbours.data() + offsets[i];
      },
      256);
  failure.rethrow();
}

// A copied snapshot already has its entries in one array. A viewed one builds it at the first
// call, and call_once makes concurrent callers wait for that single copy.
const std::vector<std::uint32_t> &AdjacencySnapshot::flat() const {
  if (viewed)
    std::call_once(flattened, [this] {
      const std::uint32_t n = size();
      neighbours.resize(offsets[n]);
      for (std::uint32_t v = 0; v < n; ++v)
        std::copy(starts[v], starts[v] + degree(v), neighbours.begin() + offsets[v]);
    });
  return neighbours;
}

// Counts reserved capacity, not used size. Borrowed host arrays are left out, so the figure for a
// viewed snapshot grows once flat() has copied them.
std::uint64_t AdjacencySnapshot::bytes() const {
  return offsets.capacity() * sizeof(std::uint64_t) +
         starts.capacity() * sizeof(const std::uint32_t *) +
         neighbours.capacity() * sizeof(std::uint32_t) + weights.capacity() * sizeof(double);
}

} // namespace plp
