/*
 * Builds test graphs as edge lists: planted blocks, preferential attachment, communities with
 * power-law sizes and degrees, a star and a path. The random models consume the caller's generator
 * in a fixed order, so adding or moving a draw changes the graph a seed gives. Random pairing can
 * repeat an edge, so planted and lfrLike finish through makeSimple(); the other models build each
 * pair once and skip it.
 */
#include "bench/generators/Models.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace graphgen {

namespace {

template <typename T> void shuffle(std::vector<T> &v, SplitMix &random) {
  for (std::size_t k = v.size(); k > 1; --k)
    std::swap(v[k - 1], v[random.below(k)]);
}

// Draws integers of [lo, hi] with probability proportional to k^-exponent.
class PowerLaw {
public:
  // Running sums are left unnormalised: lo 1, hi 3 and exponent 1 give 1, 1.5 and 1.833. mean()
  // and draw() scale by the last one.
  PowerLaw(std::uint32_t lo, std::uint32_t hi, double exponent) : lo(lo) {
    double total = 0;
    for (std::uint32_t k = lo; k <= hi; ++k) {
      total += std::pow(double(k), -exponent);
      cumulative.push_back(total);
    }
  }
  double mean() const {
    double sum = 0, previous = 0;
    for (std::size_t i = 0; i < cumulative.size(); ++i) {
      sum += (cumulative[i] - previous) * double(lo + i);
      previous = cumulative[i];
    }
    return sum / cumulative.back();
  }
  std::uint32_t draw(SplitMix &random) const {
    const double u = random.unit() * cumulative.back();
    // The first sum above u selects the value: with the sums 1, 1.5 and 1.833, u = 1.2 gives index
    // 1 and so lo + 1. The min keeps the index in range should rounding bring u up to the total.
    const std::size_t i =
        std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin();
    return lo + static_cast<std::uint32_t>(std::min(i, cumulative.size() - 1));
  }

private:
  std::uint32_t lo;
  std::vector<double> cumulative;
};

// Pairs the stubs at random; pairs that keep(u, v) refuses are dropped.
template <typename KEEP>
void pairStubs(std::vector<std::uint32_t> &stubs, EdgeList &edges, SplitMix &random, KEEP keep) {
  shuffle(stubs, random);
  // With an odd number of stubs the last one stays unpaired: five stubs make two pairs.
  for (std::size_t i = 0; i + 1 < stubs.size(); i += 2)
    if (keep(stubs[i], stubs[i + 1]))
      edges.add(stubs[i], stubs[i + 1]);
}

} // namespace

EdgeList planted(const PlantedParameters &p, SplitMix &random) {
  const double pairs = double(p.nodes) * (double(p.nodes) - 1) / 2;
  // Staying at or below half of all pairs keeps the redraw loop short, since a uniform draw of two
  // distinct nodes then hits a new pair at least about half the time.
  if (p.nodes < 2 || double(p.edges) > 0.5 * pairs)
    throw std::invalid_argument("planted: at most half of all node pairs can be edges");
  if (p.mixing < 0 || p.mixing > 1)
    throw std::invalid_argument("planted: mixing must lie in [0, 1]");
  if (p.communitySize < 2 && p.mixing < 1)
    throw std::invalid_argument("planted: communities need at least two nodes");
  // Each node has communitySize - 1 possible partners, and halving counts a pair once: 1000 nodes
  // in blocks of 100 have 49500 inner pairs, so at most 24750 inner edges are accepted.
  const double intraPairs = double(p.nodes) * (double(p.communitySize) - 1) / 2;
  if (double(p.edges) * (1 - p.mixing) > 0.5 * intraPairs)
    throw std::invalid_argument("planted: communities too small for that many edges");

  EdgeList edges(p.nodes);
  edges.reserve(p.edges + p.edges / 16 + 16);
  // Draw what is missing plus a margin for the repeats, then remove repeats;
  // a few rounds reach the count.
  while (edges.size() < p.edges) {
    const std::uint64_t missing = p.edges - edges.size();
    // For 1600 missing edges this makes 1716 draws. Self-loops and repeats use up draws too, hence
    // the outer loop.
    for (std::uint64_t k = 0; k < missing + missing / 16 + 16; ++k) {
      const std::uint32_t u = static_cast<std::uint32_t>(random.below(p.nodes));
      std::uint32_t v;
      if (random.unit() < p.mixing) {
        v = static_cast<std::uint32_t>(random.below(p.nodes));
      } else {
        // Integer division finds the block's first node. With 230 nodes in blocks of 100, node 215
        // gives first = 200, and the last block is cut to 30 nodes so that v stays a valid id.
        const std::uint32_t first = u / p.communitySize * p.communitySize;
        const std::uint32_t size = std::min(p.nodes - first, p.communitySize);
        v = first + static_cast<std::uint32_t>(random.below(size));
      }
      edges.add(u, v);
    }
    edges.makeSimple();
  }
  // The keys are sorted here, so cutting the surplus off the end would always cost the highest ids
  // their edges; a random subset avoids that.
  edges.keepRandom(p.edges, random);
  return edges;
}

EdgeList preferential(std::uint32_t nodes, std::uint32_t attach, SplitMix &random) {
  if (attach < 1 || nodes <= attach)
    throw std::invalid_argument("preferential: needs 1 <= attach < nodes");
  EdgeList edges(nodes);
  // Every edge end once: a uniform pick is a pick proportional to degree.
  std::vector<std::uint32_t> ends;
  ends.reserve(2 * std::size_t(nodes) * attach);
  // The start is a complete graph on attach + 1 nodes, which guarantees the first newcomer enough
  // distinct targets for the loop below to end.
  for (std::uint32_t u = 0; u <= attach; ++u)
    for (std::uint32_t v = u + 1; v <= attach; ++v) {
      edges.add(u, v);
      ends.push_back(u);
      ends.push_back(v);
    }
  std::vector<std::uint32_t> chosen;
  for (std::uint32_t t = attach + 1; t < nodes; ++t) {
    chosen.clear();
    while (chosen.size() < attach) {
      const std::uint32_t v = ends[random.below(ends.size())];
      if (std::find(chosen.begin(), chosen.end(), v) == chosen.end())
        chosen.push_back(v);
    }
    // The ends are added only after all targets are chosen, so t cannot pick itself and its own
    // new edges do not sway its choice.
    for (std::uint32_t v : chosen) {
      edges.add(t, v);
      ends.push_back(t);
      ends.push_back(v);
    }
  }
  return edges;
}

EdgeList lfrLike(const LfrParameters &p, SplitMix &random) {
  if (p.mixing < 0 || p.mixing > 1)
    throw std::invalid_argument("lfr: mixing must lie in [0, 1]");
  if (p.minCommunity < 2 || p.minCommunity > p.maxCommunity || p.maxCommunity > p.nodes)
    throw std::invalid_argument("lfr: needs 2 <= min community <= max community <= nodes");
  if (p.maxDegree < 1 || p.maxDegree >= p.nodes || p.avgDegree < 1 || p.avgDegree > p.maxDegree)
    throw std::invalid_argument("lfr: needs 1 <= average degree <= max degree < nodes");

  // The smallest degree whose truncated power law has the mean nearest the
  // one asked for.
  std::uint32_t minDegree = 1;
  double bestGap = HUGE_VAL;
  // Each candidate builds a whole table, so the cost grows with the square of maxDegree: 1383
  // takes about 957000 power terms.
  for (std::uint32_t k = 1; k <= p.maxDegree; ++k) {
    const double gap = std::fabs(PowerLaw(k, p.maxDegree, p.degreeExponent).mean() - p.avgDegree);
    if (gap < bestGap) {
      bestGap = gap;
      minDegree = k;
    }
  }
  const PowerLaw degreeLaw(minDegree, p.maxDegree, p.degreeExponent);
  std::vector<std::uint32_t> degree(p.nodes), inside(p.nodes);
  for (std::uint32_t i = 0; i < p.nodes; ++i) {
    degree[i] = degreeLaw.draw(random);
    // The fraction is rounded at random to keep the mean: degree 7 with mixing 0.3 gives 4.9, so 4
    // inside stubs, or 5 with probability 0.9.
    const double share = (1 - p.mixing) * degree[i];
    inside[i] = static_cast<std::uint32_t>(share);
    if (random.unit() < share - std::floor(share))
      ++inside[i];
  }

  // Community sizes until the nodes are covered; a remainder too small for
  // a community of its own joins the previous one.
  const PowerLaw sizeLaw(p.minCommunity, p.maxCommunity, p.communityExponent);
  std::vector<std::uint32_t> sizes;
  std::uint64_t covered = 0;
  while (covered < p.nodes) {
    std::uint32_t s = sizeLaw.draw(random);
    // Clipping makes the sizes add up to exactly the node count, which the placement below relies
    // on. With a minimum of 20, a last piece of 8 joins the previous community, which may then
    // exceed maxCommunity.
    s = static_cast<std::uint32_t>(std::min<std::uint64_t>(s, p.nodes - covered));
    if (s < p.minCommunity && !sizes.empty())
      sizes.back() += s;
    else
      sizes.push_back(s);
    covered += s;
  }

  // Nodes by decreasing inside degree, each into a random community with
  // room that can hold its inside degree; when a few tries find none, the
  // first community with room, the inside degree cut to fit.
  std::vector<std::uint32_t> order(p.nodes);
  for (std::uint32_t i = 0; i < p.nodes; ++i)
    order[i] = i;
  // The stable sort keeps this random order among nodes of equal inside degree, so ids do not
  // decide who is placed first.
  shuffle(order, random);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return inside[a] > inside[b]; });
  std::vector<std::uint32_t> room(sizes), community(p.nodes);
  std::vector<std::vector<std::uint32_t>> members(sizes.size());
  std::size_t firstWithRoom = 0;
  for (std::uint32_t i : order) {
    std::size_t c = sizes.size();
    for (int attempt = 0; attempt < 64 && c == sizes.size(); ++attempt) {
      const std::size_t t = random.below(sizes.size());
      // The comparison is strict because a node cannot neighbour itself: a community of 10
      // supports an inside degree of at most 9.
      if (room[t] > 0 && sizes[t] > inside[i])
        c = t;
    }
    if (c == sizes.size()) {
      // Room never grows back, so the index only moves forward, and it stays in range because
      // there is one place per node.
      while (room[firstWithRoom] == 0)
        ++firstWithRoom;
      c = firstWithRoom;
      inside[i] = std::min(inside[i], sizes[c] - 1);
    }
    --room[c];
    community[i] = static_cast<std::uint32_t>(c);
    members[c].push_back(i);
  }

  EdgeList edges(p.nodes);
  std::vector<std::uint32_t> stubs;
  for (const std::vector<std::uint32_t> &group : members) {
    stubs.clear();
    for (std::uint32_t i : group)
      stubs.insert(stubs.end(), inside[i], i);
    pairStubs(stubs, edges, random, [](std::uint32_t, std::uint32_t) { return true; });
  }
  stubs.clear();
  // Whatever was cut from the inside degree becomes outside stubs here, so a node's stub total
  // remains its drawn degree.
  for (std::uint32_t i = 0; i < p.nodes; ++i)
    stubs.insert(stubs.end(), degree[i] - std::min(degree[i], inside[i]), i);
  // Refused pairs are not redrawn, and repeats go in makeSimple(), so final degrees can fall below
  // the drawn ones.
  pairStubs(stubs, edges, random,
            [&](std::uint32_t u, std::uint32_t v) { return community[u] != community[v]; });
  edges.makeSimple();
  return edges;
}

EdgeList star(std::uint32_t leaves) {
  // The hub is node 0, hence one node more than there are leaves.
  EdgeList edges(leaves + 1);
  edges.reserve(leaves);
  for (std::uint32_t i = 1; i <= leaves; ++i)
    edges.add(0, i);
  return edges;
}

EdgeList path(std::uint32_t nodes) {
  EdgeList edges(nodes);
  edges.reserve(nodes);
  for (std::uint32_t i = 1; i < nodes; ++i)
    edges.add(i - 1, i);
  return edges;
}

} // namespace graphgen
