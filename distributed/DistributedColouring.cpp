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
  // Priorities are recomputed where they are compared: a few
  // multiplications instead of 8 bytes per node.
  auto before = [&](std::uint32_t u, std::uint32_t v) {
    const std::uint32_t pu = graph.position(u), pv = graph.position(v);
    return plp::colouredBefore(plp::colouringPriority(seed, pu), pu,
                               plp::colouringPriority(seed, pv), pv);
  };
  // Entries of v whose other end comes before it and is not coloured yet.
  auto uncolouredBefore = [&](std::uint32_t v) {
    std::uint32_t count = 0;
    for (std::uint64_t k = graph.begin(v); k < graph.end(v); ++k) {
      const std::uint32_t u = graph.neighbour(k);
      count += u != v && colour[u] == none && before(u, v);
    }
    return count;
  };

  // waiting[v]: the entries v waits for; a boundary node's are counted
  // again whenever ghost colours come (ghosts keep no list of their owned
  // neighbours), the others are counted down as owned neighbours colour.
  std::vector<std::uint32_t> waiting(n, 0);
  std::vector<std::uint32_t> ready, blocked; // blocked: boundary nodes waiting
  for (std::uint32_t v = 0; v < n; ++v) {
    waiting[v] = uncolouredBefore(v);
    if (waiting[v] == 0)
      ready.push_back(v);
    else if (graph.boundary(v))
      blocked.push_back(v);
  }
  std::vector<int> seen;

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
      graph.forEachHolder(v, seen, [&](int r) {
        outgoing[r].push_back(graph.position(v));
        outgoing[r].push_back(c);
      });
    }
    ++classes.rounds;
    if (world.sum(left) == 0)
      break;
    const std::vector<std::uint32_t> arrived = world.exchange(outgoing);
    for (auto &out : outgoing)
      out.clear();
    for (std::size_t i = 0; i + 1 < arrived.size(); i += 2)
      colour[graph.ghostIndex(arrived[i])] = arrived[i + 1];
    std::size_t kept = 0;
    for (std::uint32_t v : blocked) {
      if (colour[v] != none)
        continue;
      waiting[v] = uncolouredBefore(v);
      if (waiting[v] == 0)
        ready.push_back(v);
      else
        blocked[kept++] = v;
    }
    blocked.resize(kept);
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
