// Connected same-label groups by concurrent union-find, numbered by their
// lowest position (see LabelGroupNumbering.h).
#include "metric/plp/LabelGroupNumbering.h"
#include "metric/plp/ParallelFailure.h"

#include <atomic>
#include <utility>

namespace plp {

namespace {

class DisjointSets {
public:
  explicit DisjointSets(std::uint32_t n) : parent(n) {}

  void reset(std::uint32_t v) { parent[v].store(v, std::memory_order_relaxed); }

  // The root of v's set, the lowest position in it once all links are made.
  // Path halving: a node's parent is replaced by its grandparent, which is
  // always one of its ancestors, whatever other threads do meanwhile.
  std::uint32_t find(std::uint32_t v) {
    for (;;) {
      const std::uint32_t p = parent[v].load(std::memory_order_relaxed);
      if (p == v)
        return v;
      const std::uint32_t g = parent[p].load(std::memory_order_relaxed);
      if (g != p)
        parent[v].store(g, std::memory_order_relaxed);
      v = g;
    }
  }

  void unite(std::uint32_t a, std::uint32_t b) {
    for (;;) {
      a = find(a);
      b = find(b);
      if (a == b)
        return;
      if (a < b)
        std::swap(a, b);
      // a, the higher root, goes under b, unless a stopped being a root.
      std::uint32_t expected = a;
      if (parent[a].compare_exchange_weak(expected, b, std::memory_order_acq_rel))
        return;
    }
  }

  bool isRoot(std::uint32_t v) const { return parent[v].load(std::memory_order_relaxed) == v; }

private:
  std::vector<std::atomic<std::uint32_t>> parent;
};

} // namespace

std::vector<std::uint32_t> numberLabelGroups(const AdjacencySnapshot &graph,
                                             const std::vector<std::uint32_t> &labels,
                                             int threads) {
  const std::uint32_t n = graph.size();
  DisjointSets sets(n);
  std::vector<std::uint32_t> number(n);
  ParallelFailure failure;
#pragma omp parallel num_threads(threads)
  {
    forEach(n, failure, [&](std::uint32_t v) { sets.reset(v); });
    forEach(
        n, failure,
        [&](std::uint32_t v) {
          const std::uint32_t *entries = graph.entries(v);
          for (std::uint32_t j = 0, d = graph.degree(v); j < d; ++j) {
            const std::uint32_t u = entries[j];
            if (u < v && labels[u] == labels[v])
              sets.unite(u, v);
          }
        },
        256);
#pragma omp single
    {
      // Roots in position order get 0, 1, ...: the order of first nodes.
      std::uint32_t next = 0;
      for (std::uint32_t v = 0; v < n; ++v)
        if (sets.isRoot(v))
          number[v] = next++;
    }
    forEach(n, failure, [&](std::uint32_t v) {
      if (!sets.isRoot(v))
        number[v] = number[sets.find(v)];
    });
  }
  failure.rethrow();
  return number;
}

} // namespace plp
