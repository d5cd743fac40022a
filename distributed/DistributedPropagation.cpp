#include "distributed/DistributedPropagation.h"

#include "metric/plp/PropagationRules.h"
#include "metric/plp/SemiSynchronousPropagation.h"

#include <omp.h>

#include <atomic>

namespace vmr::distributed {

namespace {

template <class Sum> class Passes {
public:
  Passes(Communicator &world, const LocalGraph &graph, const LocalClasses &classes,
         std::uint64_t seed)
      : world(world), graph(graph), classes(classes), seed(seed),
        labels(std::size_t(graph.owned()) + graph.ghosts()), marked(graph.owned()),
        tied(graph.owned(), 0), order(classes.count) {
    for (std::uint32_t i = 0; i < labels.size(); ++i)
      labels[i] = graph.position(i);
    for (auto &m : marked)
      m.store(1, std::memory_order_relaxed);
  }

  LocalLabels run(int threads) {
    LocalLabels out;
    const std::uint64_t sentBefore = world.bytesSent();
    std::uint64_t changes = 0;
    std::vector<std::vector<std::uint32_t>> changed(threads);
    std::vector<std::vector<std::uint32_t>> outgoing(world.size());
    for (std::uint32_t pass = 0;; ++pass) {
      plp::shuffleClassOrder(seed, pass, order);
      const bool keepOwn = pass >= plp::passesBeforeKeepingOwnLabel;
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
            if (!marked[v].load(std::memory_order_relaxed) && (keepOwn || !tied[v]))
              continue;
            if (update(v, pass, keepOwn, scratch))
              mine.push_back(v);
          }
        }
        for (auto &mine : changed) {
          changes += mine.size();
          for (std::uint32_t v : mine)
            for (std::uint64_t h = graph.holdersBegin(v); h < graph.holdersEnd(v); ++h) {
              outgoing[graph.holder(h)].push_back(graph.position(v));
              outgoing[graph.holder(h)].push_back(labels[v]);
            }
          mine.clear();
        }
        const std::vector<std::uint32_t> arrived = world.exchange(outgoing);
        for (auto &o : outgoing)
          o.clear();
        const std::uint32_t n = graph.owned();
        for (std::size_t i = 0; i + 1 < arrived.size(); i += 2) {
          const std::uint32_t g = graph.ghostIndex(arrived[i]);
          labels[g] = arrived[i + 1];
          for (std::uint64_t k = graph.ghostBegin(g - n); k < graph.ghostEnd(g - n); ++k)
            marked[graph.ghostNeighbour(k)].store(1, std::memory_order_relaxed);
        }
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
              marked[v].load(std::memory_order_relaxed) &&
              !dominant(static_cast<std::uint32_t>(v), scratch))
            unsettled.store(true, std::memory_order_relaxed);
      }
      if (!world.any(unsettled.load())) {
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
      if (u != v && u < graph.owned())
        marked[u].store(1, std::memory_order_relaxed);
    }
    return true;
  }

  bool dominant(std::uint32_t v, Scratch &scratch) const {
    bool ownAmong;
    return !tallyNeighbours(v, scratch, ownAmong) || ownAmong;
  }

  Communicator &world;
  const LocalGraph &graph;
  const LocalClasses &classes;
  const std::uint64_t seed;
  std::vector<std::uint32_t> labels;
  std::vector<std::atomic<std::uint8_t>> marked;
  std::vector<std::uint8_t> tied;
  std::vector<std::uint32_t> order;
};

} // namespace

LocalLabels propagateAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                     const LocalClasses &classes, std::uint64_t seed, int threads) {
  if (graph.weighted())
    return Passes<double>(world, graph, classes, seed).run(threads);
  return Passes<std::uint32_t>(world, graph, classes, seed).run(threads);
}

} // namespace vmr::distributed
