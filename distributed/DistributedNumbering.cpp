#include "distributed/DistributedNumbering.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vmr::distributed {

namespace {

std::uint32_t find(std::vector<std::uint32_t> &parent, std::uint32_t v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

// Sends value(v) of every owned boundary node v for which send(v) holds to
// the processes holding v, and calls take(position, value) for every pair
// that came. The owned nodes go in slices of 2^16, an exchange each (as
// many on every process), so that what is on its way stays a few MiB
// however many boundary nodes there are.
template <class Value, class Send, class Take>
void toHolders(Communicator &world, const LocalGraph &graph, Value value, Send send, Take take) {
  constexpr std::uint32_t slice = std::uint32_t(1) << 16;
  const std::uint64_t slices = world.max((std::uint64_t(graph.owned()) + slice - 1) / slice);
  std::vector<std::vector<std::uint32_t>> outgoing(world.size());
  std::vector<int> seen;
  for (std::uint64_t k = 0; k < slices; ++k) {
    const std::uint32_t from =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(graph.owned(), k * slice));
    const std::uint32_t to =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(graph.owned(), (k + 1) * slice));
    for (std::uint32_t v = from; v < to; ++v) {
      if (!graph.boundary(v) || !send(v))
        continue;
      graph.forEachHolder(v, seen, [&](int r) {
        outgoing[r].push_back(graph.position(v));
        outgoing[r].push_back(value(v));
      });
    }
    const std::vector<std::uint32_t> arrived = world.exchange(outgoing);
    for (std::size_t i = 0; i + 1 < arrived.size(); i += 2)
      take(arrived[i], arrived[i + 1]);
  }
}

} // namespace

LocalCommunities numberAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                       const NodeRanges &ranges,
                                       std::vector<std::uint32_t> labels) {
  const std::uint32_t n = graph.owned();
  std::vector<std::uint32_t> parent(n);
  for (std::uint32_t v = 0; v < n; ++v)
    parent[v] = v;
  for (std::uint32_t v = 0; v < n; ++v)
    for (std::uint64_t k = graph.begin(v); k < graph.end(v); ++k) {
      const std::uint32_t u = graph.neighbour(k);
      if (u < n && labels[u] == labels[v]) {
        std::uint32_t a = find(parent, u), b = find(parent, v);
        if (a != b)
          parent[std::max(a, b)] = std::min(a, b);
      }
    }
  // joins[k]: whether cut entry k (of a boundary node, to a ghost) joins two
  // equal labels; a bit per entry instead of the labels.
  std::vector<std::uint64_t> joins((graph.entries() + 63) / 64, 0);
  for (std::uint32_t u = 0; u < n; ++u)
    if (graph.boundary(u))
      for (std::uint64_t k = graph.begin(u); k < graph.end(u); ++k) {
        const std::uint32_t g = graph.neighbour(k);
        if (g >= n && labels[g] == labels[u])
          joins[k / 64] |= std::uint64_t(1) << (k % 64);
      }
  labels = std::vector<std::uint32_t>();

  // parent[v] becomes v's root; lowest[r]: the lowest position known in the
  // group of root r, first the root's own (the lowest owned one); renamed[r]:
  // bit 0, the group's name is to be sent this round; bit 1, it fell since
  // (all are sent in the first round). A group's name is its root's lowest.
  std::vector<std::uint32_t> lowest(n);
  std::vector<std::uint8_t> renamed(n, 2);
  for (std::uint32_t v = 0; v < n; ++v) {
    parent[v] = find(parent, v);
    lowest[v] = graph.position(v);
  }
  auto nameOf = [&](std::uint32_t v) { return lowest[parent[v]]; };

  // The names of the ghosts' groups, as their owners last sent them.
  std::vector<std::uint32_t> ghostName(graph.ghosts(), UINT32_MAX);
  LocalCommunities out;
  for (;;) {
    ++out.rounds;
    bool sending = false;
    for (std::uint32_t r = 0; r < n; ++r)
      if (parent[r] == r) {
        renamed[r] >>= 1;
        sending = sending || renamed[r] != 0;
      }
    if (!world.any(sending))
      break;
    toHolders(
        world, graph, nameOf, [&](std::uint32_t v) { return renamed[parent[v]] != 0; },
        [&](std::uint32_t position, std::uint32_t name) {
          ghostName[graph.ghostIndex(position) - n] = name;
        });
    for (std::uint32_t u = 0; u < n; ++u) {
      if (!graph.boundary(u))
        continue;
      for (std::uint64_t k = graph.begin(u); k < graph.end(u); ++k) {
        const std::uint32_t g = graph.neighbour(k);
        if (g >= n && (joins[k / 64] >> (k % 64) & 1) != 0 &&
            ghostName[g - n] < lowest[parent[u]]) {
          lowest[parent[u]] = ghostName[g - n];
          renamed[parent[u]] |= 2;
        }
      }
    }
  }
  ghostName = {};
  joins = {};
  renamed = {};

  // First nodes, numbered in position order.
  std::uint32_t firsts = 0;
  for (std::uint32_t v = 0; v < n; ++v)
    firsts += nameOf(v) == graph.position(v);
  const std::uint64_t offset = world.exclusiveSum(firsts);
  out.numbers.assign(n, 0);
  std::uint32_t next = static_cast<std::uint32_t>(offset);
  for (std::uint32_t v = 0; v < n; ++v)
    if (nameOf(v) == graph.position(v))
      out.numbers[v] = next++;
  out.firstNumber = static_cast<std::uint32_t>(offset);
  out.count = firsts;

  // The others ask the owner of their first node, one question per first node.
  std::vector<std::vector<std::uint32_t>> asked(world.size());
  for (std::uint32_t v = 0; v < n; ++v) {
    const std::uint32_t f = nameOf(v);
    if (f - graph.firstPosition() < n)
      out.numbers[v] = out.numbers[f - graph.firstPosition()];
    else
      asked[ranges.owner(f)].push_back(f);
  }
  for (auto &a : asked) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
  }
  std::vector<std::uint64_t> from;
  std::vector<std::vector<std::uint32_t>> questionsOut = asked;
  const std::vector<std::uint32_t> questions = world.exchange(questionsOut, &from);
  std::vector<std::vector<std::uint32_t>> answers(world.size());
  std::size_t at = 0;
  for (int r = 0; r < world.size(); ++r)
    for (std::uint64_t i = 0; i < from[r]; ++i, ++at)
      answers[r].push_back(out.numbers[questions[at] - graph.firstPosition()]);
  std::vector<std::uint64_t> back;
  const std::vector<std::uint32_t> replies = world.exchange(answers, &back);
  std::vector<std::uint64_t> replyAt(world.size() + 1, 0);
  for (int r = 0; r < world.size(); ++r)
    replyAt[r + 1] = replyAt[r] + back[r];
  for (std::uint32_t v = 0; v < n; ++v) {
    const std::uint32_t f = nameOf(v);
    if (f - graph.firstPosition() < n)
      continue;
    const int r = ranges.owner(f);
    const auto it = std::lower_bound(asked[r].begin(), asked[r].end(), f);
    out.numbers[v] = replies[replyAt[r] + static_cast<std::uint64_t>(it - asked[r].begin())];
  }
  return out;
}

CommunityStats statsAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                    const LocalCommunities &communities, std::uint64_t edges) {
  const std::uint32_t n = graph.owned();
  const std::vector<std::uint32_t> &numbers = communities.numbers;
  // The numbers of the ghosts.
  std::vector<std::uint32_t> number(std::size_t(n) + graph.ghosts(), 0);
  std::copy(numbers.begin(), numbers.end(), number.begin());
  toHolders(
      world, graph, [&](std::uint32_t v) { return numbers[v]; }, [](std::uint32_t) { return true; },
      [&](std::uint32_t position, std::uint32_t c) { number[graph.ghostIndex(position)] = c; });

  // Per community: nodes, degree (entries), entries whose both ends are in
  // it, and the same two weighted.
  struct Tally {
    std::uint64_t community, size, degree, inside;
    double degreeWeight, insideWeight;
  };
  const bool weighted = graph.weighted();
  const std::uint64_t first = communities.firstNumber;
  std::vector<Tally> here(communities.count, Tally{0, 0, 0, 0, 0.0, 0.0});
  std::unordered_map<std::uint32_t, Tally> elsewhere;
  double weightHere = 0;
  for (std::uint32_t v = 0; v < n; ++v) {
    const std::uint32_t c = numbers[v];
    Tally &t = c - first < here.size() ? here[c - first] : elsewhere[c];
    t.size += 1;
    t.degree += graph.end(v) - graph.begin(v);
    for (std::uint64_t k = graph.begin(v); k < graph.end(v); ++k) {
      const bool inside = number[graph.neighbour(k)] == c;
      t.inside += inside;
      if (weighted) {
        const double w = graph.weight(k);
        weightHere += w;
        t.degreeWeight += w;
        if (inside)
          t.insideWeight += w;
      }
    }
  }
  const std::vector<std::uint64_t> starts = world.gather(first);
  std::vector<std::vector<Tally>> outgoing(world.size());
  for (const auto &[c, t] : elsewhere) {
    const int owner =
        static_cast<int>(std::upper_bound(starts.begin(), starts.end(), c) - starts.begin()) - 1;
    Tally sent = t;
    sent.community = c;
    outgoing[owner].push_back(sent);
  }
  for (const Tally &t : world.exchange(outgoing)) {
    Tally &mine = here[t.community - first];
    mine.size += t.size;
    mine.degree += t.degree;
    mine.inside += t.inside;
    mine.degreeWeight += t.degreeWeight;
    mine.insideWeight += t.insideWeight;
  }

  CommunityStats stats;
  stats.communities = world.sum(here.size());
  std::uint64_t largest = 0, singletons = 0;
  for (const Tally &t : here) {
    largest = std::max(largest, t.size);
    singletons += t.size == 1;
  }
  stats.largest = world.max(largest);
  stats.singletons = world.sum(singletons);

  // Summed in number order, as one machine sums it: a running sum passed
  // from rank to rank. Each entry is one end of an edge, so the edge sums
  // are halves of the entry sums.
  auto modularity = [&](double m, auto inside, auto degree) {
    if (m == 0)
      return std::nan("");
    double q = world.rank() == 0 ? 0.0 : world.receiveValue<double>(world.rank() - 1);
    for (const Tally &t : here) {
      const double share = degree(t) / (2 * m);
      q += inside(t) / m - share * share;
    }
    if (world.rank() + 1 < world.size())
      world.sendValue(q, world.rank() + 1);
    world.broadcast(q, world.size() - 1);
    return q;
  };
  stats.unweightedModularity = modularity(
      static_cast<double>(edges), [](const Tally &t) { return static_cast<double>(t.inside / 2); },
      [](const Tally &t) { return static_cast<double>(t.degree); });
  stats.weighted = weighted;
  stats.modularity = stats.unweightedModularity;
  if (weighted) {
    double total = 0;
    MPI_Allreduce(&weightHere, &total, 1, MPI_DOUBLE, MPI_SUM, MPI_COMM_WORLD);
    stats.modularity = modularity(
        total / 2, [](const Tally &t) { return t.insideWeight / 2; },
        [](const Tally &t) { return t.degreeWeight; });
  }
  return stats;
}

} // namespace vmr::distributed
