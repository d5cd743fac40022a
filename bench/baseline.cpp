/*
 * Runs label propagation one node at a time over compressed adjacency arrays. Propagation sizes
 * its work arrays once from the graph, which it holds by reference and which must outlive it.
 * Labels and order carry over from one pass to the next, and communities() reads both, so it
 * describes the settled state only after run().
 */
#include "bench/baseline.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace baseline {

Csr::Csr(std::uint32_t nbNodes, const Edges &edges) : offsets(std::size_t(nbNodes) + 1, 0) {
  // Degrees are counted one slot to the right, so the running sum turns them into start offsets:
  // edges 0-1 and 0-2 on three nodes give 0, 2, 1, 1 and then 0, 2, 3, 4. Both ends must be below
  // nbNodes.
  for (const auto &e : edges) {
    ++offsets[e.first + 1];
    ++offsets[e.second + 1];
  }
  std::partial_sum(offsets.begin(), offsets.end(), offsets.begin());
  neighbours.resize(offsets.back());
  // A separate write position for each node, because offsets must keep the starts.
  std::vector<std::uint64_t> next(offsets.begin(), offsets.end() - 1);
  for (const auto &e : edges) {
    neighbours[next[e.first]++] = e.second;
    neighbours[next[e.second]++] = e.first;
  }
}

Propagation::Propagation(const Csr &graph)
    : graph(graph), label(graph.numberOfNodes()), order(graph.numberOfNodes()),
      counts(graph.numberOfNodes(), 0) {
  std::iota(label.begin(), label.end(), 0u);
  std::iota(order.begin(), order.end(), 0u);
  // The largest degree bounds what one update gathers, so pass() never grows the buffer.
  std::uint64_t widest = 0;
  for (std::uint32_t v = 0; v < graph.numberOfNodes(); ++v)
    widest = std::max(widest, graph.offsets[v + 1] - graph.offsets[v]);
  gathered.resize(widest);
}

bool Propagation::pass() {
  for (std::size_t k = 1; k < order.size(); ++k)
    std::swap(order[k], order[static_cast<std::size_t>(rand()) % (k + 1)]);

  const std::uint64_t *offsets = graph.offsets.data();
  const std::uint32_t *neighbours = graph.neighbours.data();
  std::uint32_t *labels = label.data();
  std::uint32_t *count = counts.data();
  std::uint32_t *seen = gathered.data();
  bool changed = false;
  for (const std::uint32_t v : order) {
    const std::uint32_t *first = neighbours + offsets[v];
    const std::size_t degree = offsets[v + 1] - offsets[v];
    for (std::size_t i = 0; i < degree; ++i) {
      const std::uint32_t l = labels[first[i]];
      seen[i] = l;
      ++count[l];
    }
    // Starting from the node's own count makes it win ties: entries 4, 7, 7, 4 leave a node
    // labelled 4 as it is, and turn one labelled 9 into 4.
    std::uint32_t best = labels[v];
    std::uint32_t bestCount = count[best];
    for (std::size_t i = 0; i < degree; ++i) {
      const std::uint32_t c = count[seen[i]];
      if (c > bestCount) {
        best = seen[i];
        bestCount = c;
      }
    }
    // The next node's counting relies on every slot being 0 again.
    for (std::size_t i = 0; i < degree; ++i)
      count[seen[i]] = 0;
    if (best != labels[v]) {
      labels[v] = best;
      changed = true;
    }
  }
  return changed;
}

unsigned int Propagation::run() {
  unsigned int passes = 1;
  // Each change strictly raises the number of edges whose ends share a label, so the loop ends;
  // the final pass without change is counted too.
  while (pass())
    ++passes;
  return passes;
}

// A label whose nodes are not connected through that label gets several numbers, one for each
// connected part.
std::vector<std::uint32_t> Propagation::communities() const {
  const std::uint32_t unnumbered = UINT32_MAX;
  std::vector<std::uint32_t> number(label.size(), unnumbered);
  // The path of the walk: each node with the position of its next entry.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> stack;
  std::uint32_t next = 0;
  for (const std::uint32_t start : order) {
    if (number[start] != unnumbered)
      continue;
    const std::uint32_t l = label[start];
    number[start] = next;
    stack.emplace_back(start, graph.offsets[start]);
    while (!stack.empty()) {
      auto &top = stack.back();
      if (top.second == graph.offsets[top.first + 1]) {
        stack.pop_back();
        continue;
      }
      // The position advances before the push below, which may move the stack's storage and leave
      // top dangling.
      const std::uint32_t u = graph.neighbours[top.second++];
      if (label[u] == l && number[u] == unnumbered) {
        number[u] = next;
        stack.emplace_back(u, graph.offsets[u]);
      }
    }
    ++next;
  }
  return number;
}

} // namespace baseline
