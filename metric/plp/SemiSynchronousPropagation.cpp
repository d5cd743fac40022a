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

// How many members ahead of the one it updates a class step asks for a
// member's entries (and twice as far ahead for where they lie): the members
// of a class lie apart in the node order, so each update would otherwise
// wait for its entries.
const std::uint32_t entriesAhead = 8;

// The passes work on the snapshot in its own order: labels, marks and ties
// are kept by node position, and a class step walks its members, which lie
// in increasing position, fetching their entries ahead, or, once there are
// lists, the members on its list.
template <class Weights> class Passes {
  typedef typename Weights::Sum Sum;

public:
  Passes(const AdjacencySnapshot &graph, const AdjacencySnapshot &dependents,
         const ColourClasses &classes, std::uint64_t seed, const PassSettings &rules,
         std::uint32_t keepOwnFrom, const PassScheduling &scheduling)
      : scheduling(scheduling), graph(graph), dependents(dependents), classes(classes), seed(seed),
        rules(rules), keepOwnFrom(rules.retention ? 0 : keepOwnFrom),
        passLimit(&graph == &dependents ? 0 : directedPassLimit), labels(graph.size()),
        marked(graph.size()), tied(graph.size()), order(classes.count()) {}

  PropagationOutcome run(int threads) {
    const std::uint32_t n = graph.size();
    ParallelFailure failure;
    shuffleClassOrder(seed, pass, order);
    // The team runs the passes until they are few enough for one thread,
    // which runs them until there is work for a team again.
    while (!stop) {
      if (solo)
        soloPass(failure);
      else
        teamPasses(threads, failure);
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
    PropagationOutcome outcome;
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
    // Nodes whose update found a tie, to be listed again once the lists may
    // be written (after the pass's check).
    std::vector<std::uint32_t> stillTied;
  };

  // Passes with the team, until the run stops or the next pass is for one
  // thread. Within them the team meets at a barrier that yields while it
  // waits (TeamBarrier.h), and one thread (the master) does what one does.
  void teamPasses(int threads, ParallelFailure &failure) {
    // The host's answer to the poll at the start of class step s, kept in
    // halt[s % 2]: it is read by every thread after the barrier that ends
    // step s and written again only at the start of step s + 2, so all
    // threads take the same decision.
    std::atomic<bool> halt[2] = {false, false};
    // Where the class steps go on after a run of small classes taken by the
    // master (read by all after the barrier that ends the run).
    std::size_t resume = 0;
    TeamBarrier barrier;
    const bool first = !started;
    started = true;
#pragma omp parallel num_threads(threads)
    {
      Scratch scratch;
      std::uint64_t step = 0;
      const bool master = omp_get_thread_num() == 0;
#pragma omp master
      barrier.setTeam(static_cast<unsigned int>(omp_get_num_threads()));
      // The first team starts the labels, marks and ties; its loop's
      // barrier, as the one of any later team, comes before the first wait.
      if (first) {
        forEach(graph.size(), failure, [&](std::uint32_t v) {
          labels[v] = rules.startLabel(v);
          marked[v].store(1, std::memory_order_relaxed);
          tied[v] = 0;
        });
      } else {
#pragma omp barrier
      }
      while (!stop && !solo) {
        const bool keepOwn = pass >= keepOwnFrom;
        bool halted = false;
        std::uint64_t mine = 0;
        for (std::size_t k = 0; k < order.size();) {
          const std::uint32_t c = order[k];
          const std::uint64_t first = listed ? head[c] : 0;
          const std::uint64_t count = pending(c);
          std::size_t next = k + 1;
          if (count >= stepFrom()) {
            if (rules.poll && master)
              halt[step % 2].store(askToStop(failure), std::memory_order_relaxed);
            forEach(
                static_cast<std::uint32_t>(count), failure,
                [&](std::uint32_t i) {
                  if (i + 2 * entriesAhead < count) {
                    const std::uint32_t u = item(c, first + i + 2 * entriesAhead);
                    if (wanted(u, keepOwn))
                      graph.prefetchOffsets(u);
                  }
                  if (i + entriesAhead < count) {
                    const std::uint32_t u = item(c, first + i + entriesAhead);
                    if (wanted(u, keepOwn))
                      graph.prefetchEntries(u);
                  }
                  mine += visit(item(c, first + i), keepOwn, scratch);
                },
                listed ? scheduling.listedChunk : scheduling.classChunk, Barrier::none);
            barrier.wait();
            // Every thread read head[c] before the barrier.
            if (master && listed)
              head[c] = first + count;
          } else {
            // A run of classes smaller than a chunk would each keep one
            // thread busy while the others wait: the master takes them one
            // after another, asking the host before each as before any
            // class, behind one barrier.
            if (master) {
              bool halting = false;
              try {
                next = smallClasses(k, keepOwn, halting, mine, failure, scratch);
              } catch (...) {
                failure.capture();
              }
              resume = next;
              if (rules.poll)
                halt[step % 2].store(halting, std::memory_order_relaxed);
            }
            barrier.wait();
            next = resume;
          }
          halted = rules.poll && halt[step++ % 2].load(std::memory_order_relaxed);
          if (halted)
            break;
          k = next;
        }
        changes += mine;
        // A pass the host stopped is not checked: it did not end.
        if (!halted)
          check(failure, scratch);
        barrier.wait();
        if (listed) {
          // The lists are read by no one now: the ties go back on them.
          relist(scratch);
          barrier.wait();
        }
        if (master)
          endPass(halted, failure);
        barrier.wait();
        if (startLists) {
          makeLists(failure);
          barrier.wait();
          if (master)
            startLists = false;
          barrier.wait();
        }
      }
    }
  }

  // One pass on the calling thread, with the same steps as the team's.
  void soloPass(ParallelFailure &failure) {
    Scratch &scratch = soloScratch;
    const bool keepOwn = pass >= keepOwnFrom;
    bool halted = false;
    std::uint64_t mine = 0;
    try {
      smallClasses(0, keepOwn, halted, mine, failure, scratch, true);
      changes += mine;
      if (!halted)
        check(failure, scratch);
      relist(scratch);
    } catch (...) {
      failure.capture();
    }
    endPass(halted, failure);
  }

  // Updates the classes order[k], order[k + 1], ... one after another on
  // the calling thread, asking the host before each, while they hold fewer
  // than a chunk to update (all of them when `all`); the index of the first
  // class not taken. halting: the host asked to stop at the start of the
  // last class taken.
  std::size_t smallClasses(std::size_t k, bool keepOwn, bool &halting, std::uint64_t &mine,
                           ParallelFailure &failure, Scratch &scratch, bool all = false) {
    for (; k < order.size() && !halting && !failure.raised(); ++k) {
      const std::uint32_t c = order[k];
      const std::uint64_t count = pending(c);
      if (!all && count >= stepFrom())
        break;
      // The host's answer ends the passes after this class, as after a
      // class step of the team.
      halting = rules.poll && askToStop(failure);
      const std::uint64_t first = listed ? head[c] : 0;
      for (std::uint64_t i = first; i < first + count; ++i)
        mine += visit(item(c, i), keepOwn, scratch);
      if (listed)
        head[c] = first + count;
    }
    return k;
  }

  // The end of a pass, on one thread: whether the run stops, goes on with
  // lists, on one thread, and the class order of the next pass.
  void endPass(bool halted, const ParallelFailure &failure) {
    const std::uint64_t changed = changes - changesBefore;
    changesBefore = changes;
    ++pass;
    settled = !unsettled.exchange(false) && !halted;
    stopped = halted;
    stop = settled || halted || failure.raised() ||
           (rules.maxPasses != 0 && pass >= rules.maxPasses) ||
           (passLimit != 0 && pass >= passLimit);
    if (stop)
      return;
    if (!listed && changed * scheduling.listsBelowOneChangeIn < graph.size())
      startLists = true;
    std::uint64_t listedNodes = 0;
    if (listed)
      for (std::uint32_t c = 0; c < classes.count(); ++c)
        listedNodes += pending(c);
    solo = listed && listedNodes < scheduling.soloBelow;
    shuffleClassOrder(seed, pass, order);
  }

  // Every node that is not marked chose among its maxima and nothing around
  // it changed since; with lists, every marked node is on its class's list.
  // One node that is not settled is enough: the rest of the check is
  // skipped once one is found. Called by every thread of the team, or by
  // the one that runs a pass alone.
  void check(ParallelFailure &failure, Scratch &scratch) {
    auto settledAt = [&](std::uint32_t v) {
      if (!unsettled.load(std::memory_order_relaxed) && marked[v].load(std::memory_order_relaxed) &&
          !dominant(v, scratch))
        unsettled.store(true, std::memory_order_relaxed);
    };
    if (solo) {
      for (std::uint32_t c = 0; c < classes.count() && !unsettled.load(); ++c)
        for (std::uint64_t i = head[c]; i < tail[c].load(std::memory_order_relaxed); ++i)
          settledAt(item(c, i));
    } else if (listed) {
      for (std::uint32_t c = 0; c < classes.count(); ++c) {
        const std::uint64_t first = head[c];
        forEach(
            static_cast<std::uint32_t>(pending(c)), failure,
            [&](std::uint32_t i) { settledAt(item(c, first + i)); }, 256, Barrier::none);
      }
    } else {
      forEach(graph.size(), failure, settledAt, 1024, Barrier::none);
    }
  }

  // The lists from the marks and ties, once the passes change few labels;
  // called by every thread of the team.
  void makeLists(ParallelFailure &failure) {
    const std::uint32_t colours = classes.count();
#pragma omp single
    {
      try {
        // A byte per node where the classes are few (a sparse graph's dozen).
        if (colours <= 256)
          classByte.resize(graph.size());
        else
          classOf.resize(graph.size());
        listedFlag = std::vector<std::atomic<std::uint8_t>>(graph.size());
        list.resize(graph.size());
        head.assign(colours, 0);
        tail = std::vector<std::atomic<std::uint64_t>>(colours);
      } catch (...) {
        failure.capture();
      }
    }
    if (failure.raised())
      return; // on every thread alike: raised before the single's barrier
    const bool keepOwn = pass >= keepOwnFrom;
    // Every member of every class, class by class, shared by the team.
    auto everyMember = [&](auto visit) {
      for (std::uint32_t c = 0; c < colours; ++c) {
        const std::uint32_t first = classes.begin[c];
        forEach(
            classes.begin[c + 1] - first, failure,
            [&](std::uint32_t i) { visit(c, classes.members[first + i]); }, 4096, Barrier::none);
      }
    };
    everyMember([&](std::uint32_t c, std::uint32_t v) {
      if (classByte.empty())
        classOf[v] = c;
      else
        classByte[v] = static_cast<std::uint8_t>(c);
      listedFlag[v].store(0, std::memory_order_relaxed);
    });
#pragma omp barrier
    everyMember([&](std::uint32_t, std::uint32_t v) {
      if (wanted(v, keepOwn) || (tied[v] && !rules.isFixed(v)))
        enlist(v);
    });
#pragma omp master
    listed = true;
  }

  // Puts v on its class's list unless it is on it.
  void enlist(std::uint32_t v) {
    if (listedFlag[v].load(std::memory_order_relaxed) ||
        listedFlag[v].exchange(1, std::memory_order_relaxed))
      return;
    const std::uint32_t c = classByte.empty() ? classOf[v] : classByte[v];
    const std::uint64_t at = tail[c].fetch_add(1, std::memory_order_relaxed);
    list[classes.begin[c] + at % (classes.begin[c + 1] - classes.begin[c])] = v;
  }

  void relist(Scratch &scratch) {
    if (listed)
      for (std::uint32_t v : scratch.stillTied)
        enlist(v);
    scratch.stillTied.clear();
  }

  // The fewest nodes to look at for which a class is a step of the team:
  // with lists every node listed is to be updated, in a full walk most are
  // skipped.
  std::uint64_t stepFrom() const {
    return listed ? scheduling.listedChunk : scheduling.classChunk;
  }

  // The number of nodes to look at in class c's step: its members, or
  // those on its list (a list holds each member at most once, so it fits in
  // the class's share of `list`, used round).
  std::uint64_t pending(std::uint32_t c) const {
    return listed ? tail[c].load(std::memory_order_relaxed) - head[c]
                  : classes.begin[c + 1] - classes.begin[c];
  }
  // The i-th of them (i from head[c] on with lists).
  std::uint32_t item(std::uint32_t c, std::uint64_t i) const {
    const std::uint32_t first = classes.begin[c];
    return listed ? list[first + i % (classes.begin[c + 1] - first)] : classes.members[first + i];
  }

  bool wanted(std::uint32_t v, bool keepOwn) const {
    return !rules.isFixed(v) &&
           (marked[v].load(std::memory_order_relaxed) || (!keepOwn && tied[v]));
  }

  // Updates v if it is to be; 1 when its label changed.
  std::uint32_t visit(std::uint32_t v, bool keepOwn, Scratch &scratch) {
    if (listed)
      listedFlag[v].store(0, std::memory_order_relaxed);
    if (!wanted(v, keepOwn))
      return 0;
    const std::uint32_t changed = update(v, keepOwn, scratch, graph.entries(v), graph.degree(v));
    if (listed && tied[v])
      scratch.stillTied.push_back(v);
    return changed;
  }

  // The host's poll, on one thread; a poll that throws stops the run and
  // its exception reaches the caller.
  bool askToStop(ParallelFailure &failure) {
    try {
      return rules.poll(pass);
    } catch (...) {
      failure.capture();
      return true;
    }
  }

  // Fills the tally with v's neighbour entries; the maxima go to
  // scratch.maxima. False when no entry counts.
  bool tallyNeighbours(std::uint32_t v, const std::uint32_t *entries, std::uint32_t degree,
                       Scratch &scratch, bool &ownAmong) {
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
  std::uint32_t update(std::uint32_t v, bool keepOwn, Scratch &scratch,
                       const std::uint32_t *entries, std::uint32_t degree) {
    marked[v].store(0, std::memory_order_relaxed);
    bool ownAmong;
    tied[v] = 0;
    if (!tallyNeighbours(v, entries, degree, scratch, ownAmong))
      return 0;
    const std::uint32_t own = labels[v];
    tied[v] = scratch.maxima.size() > 1;
    const std::uint32_t chosen = chooseLabel(seed, pass, v, own, scratch.maxima, ownAmong, keepOwn);
    if (chosen == own)
      return 0;
    labels[v] = chosen;
    // With symmetric entries the nodes to mark are those just counted.
    const bool symmetric = &graph == &dependents;
    const std::uint32_t *around = symmetric ? entries : dependents.entries(v);
    for (std::uint32_t j = 0, d = symmetric ? degree : dependents.degree(v); j < d; ++j) {
      const std::uint32_t u = around[j];
      if (u != v) {
        marked[u].store(1, std::memory_order_relaxed);
        if (listed)
          enlist(u);
      }
    }
    return 1;
  }

  bool dominant(std::uint32_t v, Scratch &scratch) {
    bool ownAmong;
    return rules.isFixed(v) ||
           !tallyNeighbours(v, graph.entries(v), graph.degree(v), scratch, ownAmong) || ownAmong;
  }

  const PassScheduling scheduling;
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

  // The state between passes, written by one thread between barriers.
  std::uint32_t pass = 0;
  std::atomic<std::uint64_t> changes{0};
  std::uint64_t changesBefore = 0; // changes before the current pass
  std::atomic<bool> unsettled{false};
  bool stop = false, settled = false, stopped = false;
  bool started = false;    // the labels, marks and ties are set
  bool solo = false;       // the next pass runs on one thread
  bool startLists = false; // the lists are to be made before the next pass
  Scratch soloScratch;

  // The lists, once made (listed): class c's list is list[begin[c] + i mod
  // size of c] for i from head[c] to tail[c] - 1. A node is on its list when
  // it is marked and when its last update found a tie (listedFlag: it is on
  // it now).
  bool listed = false;
  std::vector<std::uint8_t> classByte; // the class of every node, or
  std::vector<std::uint32_t> classOf;
  std::vector<std::atomic<std::uint8_t>> listedFlag;
  std::vector<std::uint32_t> list;
  std::vector<std::uint64_t> head;
  std::vector<std::atomic<std::uint64_t>> tail;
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
                             const PassSettings &rules, std::uint32_t keepOwnFrom,
                             const PassScheduling &scheduling) {
  if (graph.weighted())
    return Passes<EdgeWeights>(graph, dependents, classes, seed, rules, keepOwnFrom, scheduling)
        .run(threads);
  return Passes<UnitWeights>(graph, dependents, classes, seed, rules, keepOwnFrom, scheduling)
      .run(threads);
}

} // namespace plp
