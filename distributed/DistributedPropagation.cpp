/*
 * Runs the label passes over one process's owned nodes, in step with the other processes. Labels
 * share one array by local index, owned nodes before ghosts; for each class, threads update the
 * owned members, then an exchange refreshes the ghosts' entries before the next class reads them.
 * Marks and tie flags carry over between passes and decide which nodes are tallied again. A
 * reduction at the end of a pass gives all processes the same decision to stop, so none is left
 * waiting in an exchange.
 */
#include "distributed/DistributedPropagation.h"

#include "metric/plp/PropagationRules.h"
#include "metric/plp/SemiSynchronousPropagation.h"

#include <omp.h>

#include <atomic>

namespace vmr::distributed {

namespace {

// Sum is the type a label's total is added up in: double when the entries carry weights, a 32-bit
// count when each entry adds 1.
template <class Sum> class Passes {
public:
  Passes(Communicator &world, const LocalGraph &graph, const LocalClasses &classes,
         std::uint64_t seed, const PassRules &rules)
      : world(world), graph(graph), classes(classes), seed(seed), rules(rules),
        keepOwnFrom(rules.retention ? 0 : plp::passesBeforeKeepingOwnLabel),
        labels(std::size_t(graph.owned()) + graph.ghosts()), marked(graph.owned()),
        tied(graph.owned(), 0), order(classes.count) {
    for (std::uint32_t i = 0; i < labels.size(); ++i)
      labels[i] = graph.position(i);
    // All nodes start marked because none has been tallied yet; otherwise pass 0 would skip
    // interior nodes and the check at its end would take them as settled.
    for (auto &m : marked)
      m.store(1, std::memory_order_relaxed);
  }

  LocalLabels run(int threads) {
    LocalLabels out;
    const std::uint64_t sentBefore = world.bytesSent();
    std::uint64_t changes = 0;
    std::vector<std::vector<std::uint32_t>> changed(threads);
    std::vector<std::vector<std::uint32_t>> outgoing(world.size());
    std::vector<int> seen;
    for (std::uint32_t pass = 0;; ++pass) {
      // The exchanges below pair up class by class, so the order must agree on all processes; it
      // is drawn from the seed and the pass, not from local labels.
      plp::shuffleClassOrder(seed, pass, order);
      const bool keepOwn = pass >= keepOwnFrom;
      for (std::uint32_t c : order) {
        const std::uint32_t first = classes.begin[c];
        const std::int64_t size = classes.begin[c + 1] - first;
#pragma omp parallel num_threads(threads) if (threads > 1)
        {
          Scratch scratch;
          std::vector<std::uint32_t> &mine = changed[omp_get_thread_num()];
#pragma omp for schedule(dynamic, 256)
          for (std::int64_t i = 0; i < size; ++i) {
            const std::uint32_t v = classes.members[first + i];
            // An unmarked interior node with a tie is redone while own labels are not yet kept,
            // because the draw also depends on the pass and may now pick another of the maxima.
            if (!changedNear(v) && (keepOwn || !tied[v]))
              continue;
            if (update(v, pass, keepOwn, scratch))
              mine.push_back(v);
          }
        }
        // Merged after the parallel region, when the labels of this class are final. A changed
        // node held by ranks 1 and 2 puts its position and label into both buffers, four values in
        // all.
        for (auto &mine : changed) {
          changes += mine.size();
          for (std::uint32_t v : mine)
            graph.forEachHolder(v, seen, [&](int r) {
              outgoing[r].push_back(graph.position(v));
              outgoing[r].push_back(labels[v]);
            });
          mine.clear();
        }
        const std::vector<std::uint32_t> arrived = world.exchange(outgoing);
        for (auto &o : outgoing)
          o.clear();
        for (std::size_t i = 0; i + 1 < arrived.size(); i += 2)
          labels[graph.ghostIndex(arrived[i])] = arrived[i + 1];
      }
      // Every node that is not marked chose among its maxima and nothing
      // around it changed since.
      std::atomic<bool> unsettled{false};
      const std::int64_t n = graph.owned();
#pragma omp parallel num_threads(threads) if (threads > 1)
      {
        Scratch scratch;
#pragma omp for schedule(dynamic, 1024)
        for (std::int64_t v = 0; v < n; ++v)
          if (!unsettled.load(std::memory_order_relaxed) &&
              changedNear(static_cast<std::uint32_t>(v)) &&
              !dominant(static_cast<std::uint32_t>(v), scratch))
            unsettled.store(true, std::memory_order_relaxed);
      }
      out.converged = !world.any(unsettled.load());
      // pass counts from 0: with maxPasses 1, pass 0 gives 0 + 1 >= 1, and the run ends after one
      // pass.
      if (out.converged || (rules.maxPasses != 0 && pass + 1 >= rules.maxPasses)) {
        out.passes = pass + 1;
        break;
      }
    }
    out.changes = world.sum(changes);
    out.bytesPerPass = (world.bytesSent() - sentBefore) / out.passes;
    out.labels = std::move(labels);
    return out;
  }

private:
  // Whether a neighbour may have changed since v's last update: marked by an
  // owned neighbour's change, and always for a boundary node (ghosts keep
  // no list of their owned neighbours to mark). Updating or checking a node
  // whose neighbours did not change finds what its last update found, so
  // this decides the work only, never a label.
  bool changedNear(std::uint32_t v) const {
    return graph.boundary(v) || marked[v].load(std::memory_order_relaxed);
  }

  struct Scratch {
    plp::LabelTally<Sum> tally;
    std::vector<std::uint32_t> maxima;
  };

  Sum weightOf(std::uint64_t k) const {
    if constexpr (std::is_same_v<Sum, double>)
      return graph.weight(k);
    else
      return 1;
  }

  // Entries of weight 0 are left out, so they cannot make a label a candidate. The tally is
  // cleared before returning because the thread reuses it for its next node.
  bool tallyNeighbours(std::uint32_t v, Scratch &scratch, bool &ownAmong) const {
    const std::uint64_t begin = graph.begin(v), end = graph.end(v);
    scratch.tally.prepare(end - begin);
    for (std::uint64_t k = begin; k < end; ++k) {
      const Sum w = weightOf(k);
      if (w != Sum(0))
        scratch.tally.add(labels[graph.neighbour(k)], w);
    }
    const bool counted = scratch.tally.maxima(labels[v], scratch.maxima, ownAmong);
    scratch.tally.clear();
    return counted;
  }

  // Whether v's label changed.
  bool update(std::uint32_t v, std::uint32_t pass, bool keepOwn, Scratch &scratch) {
    marked[v].store(0, std::memory_order_relaxed);
    tied[v] = 0;
    bool ownAmong;
    if (!tallyNeighbours(v, scratch, ownAmong))
      return false;
    const std::uint32_t own = labels[v];
    tied[v] = scratch.maxima.size() > 1;
    const std::uint32_t chosen =
        plp::chooseLabel(seed, pass, graph.position(v), own, scratch.maxima, ownAmong, keepOwn);
    if (chosen == own)
      return false;
    labels[v] = chosen;
    for (std::uint64_t k = graph.begin(v), end = graph.end(v); k < end; ++k) {
      const std::uint32_t u = graph.neighbour(k);
      // marked covers owned nodes only; a ghost is a boundary node on its own process and is
      // looked at there without a mark.
      if (u != v && u < graph.owned())
        marked[u].store(1, std::memory_order_relaxed);
    }
    return true;
  }

  // A node whose tally yields nothing counts as settled, matching update, which leaves its label
  // alone; otherwise it could keep the run from converging.
  bool dominant(std::uint32_t v, Scratch &scratch) const {
    bool ownAmong;
    return !tallyNeighbours(v, scratch, ownAmong) || ownAmong;
  }

  Communicator &world;
  const LocalGraph &graph;
  const LocalClasses &classes;
  const std::uint64_t seed;
  const PassRules rules;
  const std::uint32_t keepOwnFrom;
  std::vector<std::uint32_t> labels;
  std::vector<std::atomic<std::uint8_t>> marked;
  std::vector<std::uint8_t> tied;
  std::vector<std::uint32_t> order;
};

} // namespace

LocalLabels propagateAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                     const LocalClasses &classes, std::uint64_t seed,
                                     const PassRules &rules, int threads) {
  if (graph.weighted())
    return Passes<double>(world, graph, classes, seed, rules).run(threads);
  return Passes<std::uint32_t>(world, graph, classes, seed, rules).run(threads);
}

} // namespace vmr::distributed
