// The label passes over colour classes (see SemiSynchronousPropagation.h).
#include "metric/plp/SemiSynchronousPropagation.h"
#include "metric/plp/ParallelFailure.h"
#include "metric/plp/PropagationRules.h"
#include "metric/plp/TeamBarrier.h"

#include <omp.h>

#include <atomic>
#include <utility>

namespace plp {

namespace {

struct UnitWeights {
  typedef std::uint32_t Sum;
  Sum operator()(const AdjacencySnapshot &, std::uint32_t, std::uint32_t) const { return 1; }
};
struct EdgeWeights {
  typedef double Sum;
  Sum operator()(const AdjacencySnapshot &g, std::uint32_t v, std::uint32_t j) const {
    return g.weight(v, j);
  }
};

// Nodes a thread takes at a time in a class step.
const std::uint32_t classChunk = 256;
// How many members ahead of the one it updates a class step asks for a
// member's entries (and twice as far ahead for where they lie): the members
// of a class lie apart in the node order, so each update would otherwise
// wait for its entries.
const std::uint32_t entriesAhead = 8;

// The passes work on the snapshot in its own order: labels, marks and ties
// are kept by node position, and a class step walks its members, which lie
// in increasing position, fetching their entries ahead.
template <class Weights> class Passes {
  typedef typename Weights::Sum Sum;

public:
  Passes(const AdjacencySnapshot &graph, const AdjacencySnapshot &dependents,
         const ColourClasses &classes, std::uint64_t seed, const PassSettings &rules,
         std::uint32_t keepOwnFrom)
      : graph(graph), dependents(dependents), classes(classes), seed(seed), rules(rules),
        keepOwnFrom(rules.retention ? 0 : keepOwnFrom),
        passLimit(&graph == &dependents ? 0 : directedPassLimit), labels(graph.size()),
        marked(graph.size()), tied(graph.size()), order(classes.count()) {}

  PropagationOutcome run(int threads) {
    const std::uint32_t n = graph.size();
    PropagationOutcome outcome;
    ParallelFailure failure;
    std::atomic<std::uint64_t> changes{0};
    std::atomic<bool> unsettled{false};
    // The host's answer to the poll at the start of class step s, kept in
    // halt[s % 2]: it is read by every thread after the barrier that ends
    // step s and written again only at the start of step s + 2, so all
    // threads take the same decision.
    std::atomic<bool> halt[2] = {false, false};
    bool stop = false, settled = false, stopped = false;
    std::uint32_t pass = 0;
    // Within the passes the team meets at this barrier, which yields while it
    // waits (TeamBarrier.h), and one thread (the master) does what one does.
    TeamBarrier barrier;
#pragma omp parallel num_threads(threads)
    {
      Scratch scratch;
      std::uint64_t step = 0;
      bool halted = false;
      const bool master = omp_get_thread_num() == 0;
#pragma omp master
      barrier.setTeam(static_cast<unsigned int>(omp_get_num_threads()));
      forEach(n, failure, [&](std::uint32_t v) {
        labels[v] = rules.startLabel(v);
        marked[v].store(1, std::memory_order_relaxed);
        tied[v] = 0;
      });
      while (!stop) {
        if (master)
          shuffleClasses(pass);
        barrier.wait();
        const bool keepOwn = pass >= keepOwnFrom;
        std::uint64_t mine = 0;
        auto wanted = [&](std::uint32_t v) {
          return !rules.isFixed(v) &&
                 (marked[v].load(std::memory_order_relaxed) || (!keepOwn && tied[v]));
        };
        auto visit = [&](std::uint32_t v) {
          if (wanted(v))
            mine += update(v, pass, keepOwn, scratch);
        };
        for (std::size_t k = 0; k < order.size();) {
          const std::uint32_t first = classes.begin[order[k]];
          const std::uint32_t size = classes.begin[order[k] + 1] - first;
          std::size_t next = k + 1;
          if (size >= classChunk) {
            if (rules.poll) {
#pragma omp master
              halt[step % 2].store(askToStop(pass, failure), std::memory_order_relaxed);
            }
            const std::uint32_t *members = classes.members.data() + first;
            forEach(
                size, failure,
                [&](std::uint32_t i) {
                  if (i + 2 * entriesAhead < size && wanted(members[i + 2 * entriesAhead]))
                    graph.prefetchOffsets(members[i + 2 * entriesAhead]);
                  if (i + entriesAhead < size && wanted(members[i + entriesAhead]))
                    graph.prefetchEntries(members[i + entriesAhead]);
                  visit(members[i]);
                },
                classChunk, Barrier::none);
            barrier.wait();
          } else {
            // A run of classes smaller than a chunk would each keep one
            // thread busy while the others wait: the calling thread takes
            // them one after another, asking the host before each as before
            // any class, behind one barrier.
            while (next < order.size() &&
                   classes.begin[order[next] + 1] - classes.begin[order[next]] < classChunk)
              ++next;
#pragma omp master
            {
              bool halting = false;
              for (std::size_t j = k; j < next && !halting && !failure.raised(); ++j) {
                halting = rules.poll && askToStop(pass, failure);
                try {
                  for (std::uint32_t i = classes.begin[order[j]]; i < classes.begin[order[j] + 1];
                       ++i)
                    visit(classes.members[i]);
                } catch (...) {
                  failure.capture();
                }
              }
              if (rules.poll)
                halt[step % 2].store(halting, std::memory_order_relaxed);
            }
            barrier.wait();
          }
          halted = rules.poll && halt[step++ % 2].load(std::memory_order_relaxed);
          if (halted)
            break;
          k = next;
        }
        changes += mine;
        // Every node that is not marked chose among its maxima and nothing
        // around it changed since.
        // One node that is not settled is enough: the rest of the check is
        // skipped once one is found.
        // A pass the host stopped is not checked: it did not end.
        if (!halted)
          forEach(
              n, failure,
              [&](std::uint32_t v) {
                if (!unsettled.load(std::memory_order_relaxed) &&
                    marked[v].load(std::memory_order_relaxed) && !dominant(v, scratch))
                  unsettled.store(true, std::memory_order_relaxed);
              },
              1024, Barrier::none);
        barrier.wait();
        if (master) {
          ++pass;
          settled = !unsettled.exchange(false) && !halted;
          stopped = halted;
          stop = settled || halted || failure.raised() ||
                 (rules.maxPasses != 0 && pass >= rules.maxPasses) ||
                 (passLimit != 0 && pass >= passLimit);
        }
        barrier.wait();
      }
    }
    failure.rethrow();
    // A node no label reached takes its own position, a label no other node
    // carries (labels are positions of labelled nodes).
#pragma omp parallel num_threads(threads)
    forEach(
        n, failure,
        [&](std::uint32_t v) {
          if (labels[v] == unlabelled)
            labels[v] = v;
        },
        4096);
    failure.rethrow();
    outcome.labels = std::move(labels);
    outcome.passes = pass;
    outcome.changes = changes;
    outcome.converged = settled;
    outcome.stopped = stopped;
    return outcome;
  }

private:
  struct Scratch {
    LabelTally<Sum> tally;
    std::vector<std::uint32_t> maxima;
  };

  // The host's poll, on the master thread; a poll that throws stops the run
  // and its exception reaches the caller.
  bool askToStop(std::uint32_t pass, ParallelFailure &failure) {
    try {
      return rules.poll(pass);
    } catch (...) {
      failure.capture();
      return true;
    }
  }

  void shuffleClasses(std::uint32_t pass) {
    shuffleClassOrder(seed, pass, order);
  }

  // Fills the tally with v's neighbour entries; the maxima go to
  // scratch.maxima. False when no entry counts.
  bool tallyNeighbours(std::uint32_t v, Scratch &scratch, bool &ownAmong) {
    const std::uint32_t *entries = graph.entries(v);
    const std::uint32_t degree = graph.degree(v);
    scratch.tally.prepare(degree);
    for (std::uint32_t j = 0; j < degree; ++j) {
      const Sum w = weightOf(graph, v, j);
      const std::uint32_t label = labels[entries[j]];
      if (w != Sum(0) && label != unlabelled)
        scratch.tally.add(label, w);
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
    const std::uint32_t *around = dependents.entries(v);
    for (std::uint32_t j = 0, d = dependents.degree(v); j < d; ++j) {
      const std::uint32_t u = around[j];
      if (u != v)
        marked[u].store(1, std::memory_order_relaxed);
    }
    return 1;
  }

  bool dominant(std::uint32_t v, Scratch &scratch) {
    bool ownAmong;
    return rules.isFixed(v) || !tallyNeighbours(v, scratch, ownAmong) || ownAmong;
  }

  const AdjacencySnapshot &graph;
  // Whose counts change when a node's label does: graph itself, or the
  // reverse of a directed snapshot.
  const AdjacencySnapshot &dependents;
  const ColourClasses &classes;
  const std::uint64_t seed;
  const PassSettings &rules;
  const std::uint32_t keepOwnFrom;
  const std::uint32_t passLimit; // 0: none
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
  PassSettings rules;
  if (stopAsked)
    rules.poll = [&stopAsked](std::uint32_t) { return stopAsked(); };
  return propagate(graph, graph, classes, seed, threads, rules, keepOwnFrom);
}

PropagationOutcome propagate(const AdjacencySnapshot &graph, const AdjacencySnapshot &dependents,
                             const ColourClasses &classes, std::uint64_t seed, int threads,
                             const PassSettings &rules, std::uint32_t keepOwnFrom) {
  if (graph.weighted())
    return Passes<EdgeWeights>(graph, dependents, classes, seed, rules, keepOwnFrom).run(threads);
  return Passes<UnitWeights>(graph, dependents, classes, seed, rules, keepOwnFrom).run(threads);
}

} // namespace plp
