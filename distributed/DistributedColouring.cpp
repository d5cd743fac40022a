#include "distributed/DistributedColouring.h"

#include "metric/plp/PropagationRules.h"

#include <algorithm>
#include <climits>

namespace vmr::distributed {

LocalClasses colourAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                   std::uint64_t seed) {
  const std::uint32_t n = graph.owned();
  const std::uint32_t all = n + graph.ghosts();
  constexpr std::uint32_t none = UINT_MAX;
  std::vector<std::uint32_t> colour(all, none);
  std::vector<std::uint64_t> priority(all);
  for (std::uint32_t i = 0; i < all; ++i)
    priority[i] = plp::colouringPriority(seed, graph.position(i));
  auto before = [&](std::uint32_t u, std::uint32_t v) {
    return plp::colouredBefore(priority[u], graph.position(u), priority[v], graph.position(v));
  };

  std::vector<std::uint32_t> waiting(n, 0);
  std::vector<std::uint32_t> ready;
  for (std::uint32_t v = 0; v < n; ++v) {
    for (std::uint64_t k = graph.begin(v); k < graph.end(v); ++k) {
      const std::uint32_t u = graph.neighbour(k);
      waiting[v] += u != v && before(u, v);
    }
    if (waiting[v] == 0)
      ready.push_back(v);
  }

  std::vector<std::uint32_t> used; // used[c] == v + 1: colour c is taken near v
  std::vector<std::vector<std::uint32_t>> outgoing(world.size());
  std::uint32_t left = n;
  LocalClasses classes;
  for (;;) {
    while (!ready.empty()) {
      const std::uint32_t v = ready.back();
      ready.pop_back();
      for (std::uint64_t k = graph.begin(v); k < graph.end(v); ++k) {
        const std::uint32_t u = graph.neighbour(k);
        if (u == v || !before(u, v))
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
      --left;
      for (std::uint64_t k = graph.begin(v); k < graph.end(v); ++k) {
        const std::uint32_t u = graph.neighbour(k);
        if (u < n && u != v && before(v, u) && --waiting[u] == 0)
          ready.push_back(u);
      }
      for (std::uint64_t h = graph.holdersBegin(v); h < graph.holdersEnd(v); ++h) {
        outgoing[graph.holder(h)].push_back(graph.position(v));
        outgoing[graph.holder(h)].push_back(c);
      }
    }
    ++classes.rounds;
    if (world.sum(left) == 0)
      break;
    const std::vector<std::uint32_t> arrived = world.exchange(outgoing);
    for (auto &out : outgoing)
      out.clear();
    for (std::size_t i = 0; i + 1 < arrived.size(); i += 2) {
      const std::uint32_t g = graph.ghostIndex(arrived[i]);
      colour[g] = arrived[i + 1];
      for (std::uint64_t k = graph.ghostBegin(g - n); k < graph.ghostEnd(g - n); ++k) {
        const std::uint32_t u = graph.ghostNeighbour(k);
        if (before(g, u) && --waiting[u] == 0)
          ready.push_back(u);
      }
    }
  }

  std::uint32_t colours = 0;
  for (std::uint32_t v = 0; v < n; ++v)
    colours = std::max(colours, colour[v] + 1);
  classes.count = static_cast<std::uint32_t>(world.max(colours));
  classes.begin.assign(std::size_t(classes.count) + 1, 0);
  for (std::uint32_t v = 0; v < n; ++v)
    ++classes.begin[colour[v] + 1];
  for (std::uint32_t c = 0; c < classes.count; ++c)
    classes.begin[c + 1] += classes.begin[c];
  classes.members.resize(n);
  std::vector<std::uint32_t> next(classes.begin.begin(), classes.begin.end() - 1);
  for (std::uint32_t v = 0; v < n; ++v)
    classes.members[next[colour[v]]++] = v;
  return classes;
}

} // namespace vmr::distributed
