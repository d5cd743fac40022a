// The label passes over colour classes (see SemiSynchronousPropagation.h).
#include "metric/plp/SemiSynchronousPropagation.h"
#include "metric/plp/ParallelFailure.h"
#include "metric/plp/PropagationRules.h"

#include <atomic>
#include <utility>

namespace plp {

namespace {

struct UnitWeights {
  typedef std::uint32_t Sum;
  Sum operator()(const AdjacencySnapshot &, std::uint64_t) const { return 1; }
};
struct EdgeWeights {
  typedef double Sum;
  Sum operator()(const AdjacencySnapshot &g, std::uint64_t k) const { return g.weight(k); }
};

template <class Weights> class Passes {
  typedef typename Weights::Sum Sum;

public:
  Passes(const AdjacencySnapshot &graph, const ColourClasses &classes, std::uint64_t seed,
         std::uint32_t keepOwnFrom)
      : graph(graph), classes(classes), seed(seed), keepOwnFrom(keepOwnFrom), labels(graph.size()),
        marked(graph.size()), tied(graph.size()), order(classes.count()) {}

  PropagationOutcome run(int threads, const std::function<bool()> &stopAsked) {
    const std::uint32_t n = graph.size();
    PropagationOutcome outcome;
    ParallelFailure failure;
    std::atomic<std::uint64_t> changes{0};
    std::atomic<bool> unsettled{false};
    bool stop = false, stopped = false;
    std::uint32_t pass = 0;
#pragma omp parallel num_threads(threads)
    {
      Scratch scratch;
      forEach(n, failure, [&](std::uint32_t v) {
        labels[v] = v;
        marked[v].store(1, std::memory_order_relaxed);
        tied[v] = 0;
      });
      while (!stop) {
#pragma omp single
        shuffleClasses(pass);
        const bool keepOwn = pass >= keepOwnFrom;
        std::uint64_t mine = 0;
        for (std::uint32_t c : order) {
          const std::uint32_t first = classes.begin[c];
          forEach(
              classes.begin[c + 1] - first, failure,
              [&](std::uint32_t i) {
                const std::uint32_t v = classes.members[first + i];
                if (!marked[v].load(std::memory_order_relaxed) && (keepOwn || !tied[v]))
                  return;
                mine += update(v, pass, keepOwn, scratch);
              },
              256);
        }
        changes += mine;
        // Every node that is not marked chose among its maxima and nothing
        // around it changed since.
        // One node that is not settled is enough: the rest of the check is
        // skipped once one is found.
        forEach(n, failure, [&](std::uint32_t v) {
          if (!unsettled.load(std::memory_order_relaxed) &&
              marked[v].load(std::memory_order_relaxed) && !dominant(v, scratch))
            unsettled.store(true, std::memory_order_relaxed);
        });
#pragma omp single
        {
          ++pass;
          stop = !unsettled.exchange(false) || failure.raised();
          if (!stop && stopAsked && stopAsked())
            stop = stopped = true;
        }
      }
    }
    failure.rethrow();
    outcome.passes = pass;
    outcome.changes = changes;
    outcome.stopped = stopped;
    outcome.labels = std::move(labels);
    return outcome;
  }

private:
  struct Scratch {
    LabelTally<Sum> tally;
    std::vector<std::uint32_t> maxima;
  };

  void shuffleClasses(std::uint32_t pass) {
    shuffleClassOrder(seed, pass, order);
  }

  // Fills the tally with v's neighbour entries; the maxima go to
  // scratch.maxima. False when no entry counts.
  bool tallyNeighbours(std::uint32_t v, Scratch &scratch, bool &ownAmong) {
    const std::uint64_t begin = graph.begin(v), end = graph.end(v);
    scratch.tally.prepare(end - begin);
    for (std::uint64_t k = begin; k < end; ++k) {
      const Sum w = weightOf(graph, k);
      if (w != Sum(0))
        scratch.tally.add(labels[graph.neighbour(k)], w);
    }
    const bool counted = scratch.tally.maxima(labels[v], scratch.maxima, ownAmong);
    scratch.tally.clear();
    return counted;
  }

  // 1 when v's label changed.
  std::uint32_t update(std::uint32_t v, std::uint32_t pass, bool keepOwn, Scratch &scratch) {
    marked[v].store(0, std::memory_order_relaxed);
    bool ownAmong;
    tied[v] = 0;
    if (!tallyNeighbours(v, scratch, ownAmong))
      return 0;
    const std::uint32_t own = labels[v];
    tied[v] = scratch.maxima.size() > 1;
    const std::uint32_t chosen = chooseLabel(seed, pass, v, own, scratch.maxima, ownAmong, keepOwn);
    if (chosen == own)
      return 0;
    labels[v] = chosen;
    for (std::uint64_t k = graph.begin(v), end = graph.end(v); k < end; ++k) {
      const std::uint32_t u = graph.neighbour(k);
      if (u != v)
        marked[u].store(1, std::memory_order_relaxed);
    }
    return 1;
  }

  bool dominant(std::uint32_t v, Scratch &scratch) {
    bool ownAmong;
    return !tallyNeighbours(v, scratch, ownAmong) || ownAmong;
  }

  const AdjacencySnapshot &graph;
  const ColourClasses &classes;
  const std::uint64_t seed;
  const std::uint32_t keepOwnFrom;
  const Weights weightOf{};
  std::vector<std::uint32_t> labels;
  // Set when a neighbour changed label after the node's last update.
  std::vector<std::atomic<std::uint8_t>> marked;
  // Set when the node's last update found more than one maximum.
  std::vector<std::uint8_t> tied;
  std::vector<std::uint32_t> order; // of the classes, in the current pass
};

} // namespace

PropagationOutcome propagate(const AdjacencySnapshot &graph, const ColourClasses &classes,
                             std::uint64_t seed, int threads, std::uint32_t keepOwnFrom,
                             const std::function<bool()> &stopAsked) {
  if (graph.weighted())
    return Passes<EdgeWeights>(graph, classes, seed, keepOwnFrom).run(threads, stopAsked);
  return Passes<UnitWeights>(graph, classes, seed, keepOwnFrom).run(threads, stopAsked);
}

} // namespace plp
