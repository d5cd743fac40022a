// Renumbering a snapshot by colour class (see ClassOrderedGraph.h).
#include "metric/plp/ClassOrderedGraph.h"
#include "metric/plp/ParallelFailure.h"

namespace plp {

// Fills the inverse of the member list: members {2, 0, 1} give ordered_ {1, 2, 0}. Each position
// occurs once in members, so no two threads write the same slot. original_ is a reference, so the
// ColourClasses must outlive this object and keep its members unchanged.
ClassOrder::ClassOrder(const ColourClasses &classes, int threads)
    : original_(classes.members), ordered_(classes.members.size()) {
  const std::uint32_t n = size();
  ParallelFailure failure;
#pragma omp parallel num_threads(threads)
  forEach(
      n, failure, [&](std::uint32_t i) { ordered_[original_[i]] = i; }, 4096);
  failure.rethrow();
}

ClassOrderedGraph::ClassOrderedGraph(const AdjacencySnapshot &graph, const ClassOrder &order,
                                     int threads)
    : hasWeights(graph.weighted()) {
  const std::uint32_t n = order.size();
  offsets.resize(std::size_t(n) + 1);
  offsets[0] = 0;
  // Serial, since each offset needs the one before it: degrees 3, 0, 2 give offsets 0, 3, 3, 5.
  // The ranges don't overlap, which lets the parallel fill below write without locks.
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t v = order.original(i);
    offsets[i + 1] = offsets[i] + graph.degree(v);
  }
  neighbours.resize(offsets[n]);
  if (hasWeights)
    weights.resize(offsets[n]);
  ParallelFailure failure;
#pragma omp parallel num_threads(threads)
  forEach(
      n, failure,
      [&](std::uint32_t i) {
        const std::uint32_t v = order.original(i);
        std::uint64_t at = offsets[i];
        const std::uint32_t *entries = graph.entries(v);
        for (std::uint32_t j = 0, d = graph.degree(v); j < d; ++j, ++at) {
          neighbours[at] = order.ordered(entries[j]);
          if (hasWeights)
            weights[at] = graph.weight(v, j);
        }
      },
      1024);
  failure.rethrow();
}

std::uint64_t ClassOrderedGraph::bytes() const {
  // Counts capacity rather than size, so reserved but unused memory is included.
  return offsets.capacity() * sizeof(std::uint64_t) +
         neighbours.capacity() * sizeof(std::uint32_t) + weights.capacity() * sizeof(double);
}

} // namespace plp
