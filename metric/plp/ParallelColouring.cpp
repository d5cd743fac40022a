// Jones-Plassmann rounds for the greedy colouring in priority order (see
// ParallelColouring.h), driven by counters: a node joins the next round when
// its last earlier neighbour is coloured, so no round looks at a node that
// cannot be coloured yet, and the entries are walked three times in all,
// whatever the number of rounds.
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/ParallelFailure.h"
#include "metric/plp/PropagationRules.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace plp {

std::vector<std::uint32_t> greedyColouring(const AdjacencySnapshot &graph, std::uint64_t seed,
                                           int threads) {
  const std::uint32_t n = graph.size();
  const std::uint32_t none = UINT_MAX;
  std::vector<std::uint32_t> colour(n, none);
  // Neighbours of higher priority not coloured yet (an edge repeated counts
  // once per entry, and is counted down once per entry).
  std::vector<std::atomic<std::uint32_t>> waiting(n);
  // Round r reads the nodes of lists[r % 3] and appends the next round's to
  // lists[(r + 1) % 3]; the third list, read in round r - 1, is emptied
  // meanwhile for round r + 1. So one barrier per round suffices.
  std::vector<std::uint32_t> lists[3] = {
      std::vector<std::uint32_t>(n), std::vector<std::uint32_t>(n), std::vector<std::uint32_t>(n)};
  std::atomic<std::uint32_t> sizes[3] = {{0}, {0}, {0}};
  // Priorities are recomputed where they are compared: a few multiplications
  // cost less than reading a table at random.
  auto priority = [seed](std::uint32_t v) { return colouringPriority(seed, v); };
  auto before = colouredBefore;

  ParallelFailure failure;
#pragma omp parallel num_threads(threads)
  {
    // used[c] == v + 1: colour c is taken by a neighbour of v (stamps, so
    // that the table is never cleared).
    std::vector<std::uint32_t> used;
    std::vector<std::uint32_t> found; // this thread's part of the next round
    // Appends found to list l.
    auto publish = [&](int l) {
      if (found.empty())
        return;
      const std::uint32_t at = sizes[l].fetch_add(static_cast<std::uint32_t>(found.size()));
      std::copy(found.begin(), found.end(), lists[l].begin() + at);
      found.clear();
    };
    forEach(
        n, failure,
        [&](std::uint32_t v) {
          std::uint32_t count = 0;
          const std::uint64_t pv = priority(v);
          for (std::uint64_t k = graph.begin(v), end = graph.end(v); k < end; ++k) {
            const std::uint32_t u = graph.neighbour(k);
            count += u != v && before(priority(u), u, pv, v);
          }
          waiting[v].store(count, std::memory_order_relaxed);
          if (count == 0)
            found.push_back(v);
        },
        1024, Barrier::none);
    publish(0);
#pragma omp barrier
    for (unsigned r = 0;; ++r) {
      const int in = r % 3, out = (r + 1) % 3, spare = (r + 2) % 3;
      // The same on every thread; after a failure no node is found any more.
      const std::uint32_t size = sizes[in].load();
      if (size == 0)
        break;
#pragma omp single nowait
      sizes[spare].store(0);
      // Every node of the round has all its earlier neighbours coloured, and
      // no two nodes of a round are adjacent: each colour read is final.
      forEach(
          size, failure,
          [&](std::uint32_t i) {
            const std::uint32_t v = lists[in][i];
            const std::uint64_t pv = priority(v);
            for (std::uint64_t k = graph.begin(v), end = graph.end(v); k < end; ++k) {
              const std::uint32_t u = graph.neighbour(k);
              if (u == v || !before(priority(u), u, pv, v))
                continue;
              const std::uint32_t c = colour[u];
              if (c >= used.size())
                used.resize(std::size_t(c) + 1, 0);
              used[c] = v + 1;
            }
            std::uint32_t c = 0;
            while (c < used.size() && used[c] == v + 1)
              ++c;
            colour[v] = c;
            for (std::uint64_t k = graph.begin(v), end = graph.end(v); k < end; ++k) {
              const std::uint32_t u = graph.neighbour(k);
              if (u != v && before(pv, v, priority(u), u) &&
                  waiting[u].fetch_sub(1, std::memory_order_acq_rel) == 1)
                found.push_back(u);
            }
          },
          256, Barrier::none);
      publish(out);
#pragma omp barrier
    }
  }
  failure.rethrow();
  return colour;
}

ColourClasses colourClasses(const AdjacencySnapshot &graph, std::uint64_t seed, int threads) {
  const std::vector<std::uint32_t> colour = greedyColouring(graph, seed, threads);
  ColourClasses classes;
  std::uint32_t colours = 0;
  for (std::uint32_t c : colour)
    colours = std::max(colours, c + 1);
  classes.begin.assign(std::size_t(colours) + 1, 0);
  for (std::uint32_t c : colour)
    ++classes.begin[c + 1];
  for (std::uint32_t c = 0; c < colours; ++c)
    classes.begin[c + 1] += classes.begin[c];
  classes.members.resize(colour.size());
  std::vector<std::uint32_t> next(classes.begin.begin(), classes.begin.end() - 1);
  for (std::uint32_t v = 0; v < colour.size(); ++v)
    classes.members[next[colour[v]]++] = v;
  return classes;
}

} // namespace plp
