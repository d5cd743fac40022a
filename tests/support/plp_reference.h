// plptest::Reference: the rules of "Parallel Label Propagation" written out
// plainly on the host graph, for tests to compare the plug-in and its steps
// with.
//
// Neighbour lists are drained from the host's iterators (in both directions
// for colouring and numbering; for counting, along the mode's direction), the
// greedy colouring is done in priority order one node at a time, classes and
// nodes are updated one after another, sums are kept in a std::map, the end
// is tested on every node after every pass, and communities are found by a
// breadth-first walk from each unnumbered node in node order. It shares only
// the draw function (CounterHash.h) with the plug-in.
//
// ReferenceRules are the rules a caller may change: a pass cap, retention,
// initial labels (by position, or unlabelled) and fixed nodes, and the
// direction of counting.
#ifndef VEMORA_TESTS_PLP_REFERENCE_H
#define VEMORA_TESTS_PLP_REFERENCE_H

#include "metric/plp/CounterHash.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/Iterator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

namespace plptest {

using vmr::edge;
using vmr::Graph;
using vmr::node;

struct Entry {
  unsigned int to; // position
  double weight;
};

// The label of a node without one.
const unsigned int noLabel = std::numeric_limits<unsigned int>::max();

enum class Direction { all, out, in };

struct ReferenceRules {
  unsigned int maxPasses = 0; // 0: none
  bool retention = false;
  std::vector<unsigned int> initial; // by position, noLabel for none; empty: own positions
  std::vector<bool> fixed;           // by position; empty: none
  Direction direction = Direction::all;
};

struct ReferenceOutcome {
  std::vector<unsigned int> labels; // by position
  std::vector<unsigned int> numbers;
  unsigned int passes = 0;
  bool converged = false;
};

class Reference {
public:
  Reference(const Graph &g, const vmr::DoubleProperty *weight, Direction direction = Direction::all)
      : nodes(g.nodes()), directed(direction != Direction::all) {
    std::map<unsigned int, unsigned int> position;
    for (unsigned int i = 0; i < nodes.size(); ++i)
      position[nodes[i].id] = i;
    entries.resize(nodes.size());
    counted.resize(nodes.size());
    for (unsigned int i = 0; i < nodes.size(); ++i) {
      drain(g, weight, i, position, Direction::all, entries[i]);
      drain(g, weight, i, position, direction, counted[i]);
    }
  }

  // The seed as run() makes it from the host's sequence.
  static std::uint64_t seedFor(unsigned int hostSeed) {
    srand(hostSeed);
    const std::uint64_t high = static_cast<std::uint64_t>(rand());
    return high * (std::uint64_t(1) << 31) + static_cast<std::uint64_t>(rand());
  }

  std::vector<unsigned int> colours(std::uint64_t seed) const {
    const unsigned int n = static_cast<unsigned int>(nodes.size());
    std::vector<unsigned int> order(n);
    std::iota(order.begin(), order.end(), 0u);
    auto priority = [&](unsigned int v) {
      return plp::draw(seed, plp::Stream::colouringPriority, 0, v);
    };
    std::sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) {
      return priority(a) != priority(b) ? priority(a) > priority(b) : a < b;
    });
    const unsigned int none = std::numeric_limits<unsigned int>::max();
    std::vector<unsigned int> colour(n, none);
    for (unsigned int v : order) {
      std::set<unsigned int> taken;
      for (const Entry &e : entries[v])
        if (e.to != v && colour[e.to] != none)
          taken.insert(colour[e.to]);
      unsigned int c = 0;
      while (taken.count(c))
        ++c;
      colour[v] = c;
    }
    return colour;
  }

  ReferenceOutcome run(std::uint64_t seed, unsigned int keepOwnFrom,
                       const ReferenceRules &rules = ReferenceRules()) const {
    const unsigned int n = static_cast<unsigned int>(nodes.size());
    const std::vector<unsigned int> colour = colours(seed);
    const unsigned int nbClasses = n == 0 ? 0 : *std::max_element(colour.begin(), colour.end()) + 1;
    std::vector<std::vector<unsigned int>> classes(nbClasses);
    for (unsigned int v = 0; v < n; ++v)
      classes[colour[v]].push_back(v);
    if (rules.retention)
      keepOwnFrom = 0;
    auto isFixed = [&](unsigned int v) { return !rules.fixed.empty() && rules.fixed[v]; };

    ReferenceOutcome out;
    out.labels.resize(n);
    std::iota(out.labels.begin(), out.labels.end(), 0u);
    if (!rules.initial.empty())
      out.labels = rules.initial;
    for (unsigned int pass = 0;; ++pass) {
      std::vector<unsigned int> order(nbClasses);
      std::iota(order.begin(), order.end(), 0u);
      for (unsigned int k = nbClasses; k-- > 1;)
        std::swap(order[k], order[plp::draw(seed, plp::Stream::classOrder, pass, k) % (k + 1)]);
      for (unsigned int c : order)
        for (unsigned int v : classes[c]) {
          if (isFixed(v))
            continue;
          const std::vector<unsigned int> best = maxima(v, out.labels);
          if (best.empty())
            continue;
          const bool ownAmong = std::find(best.begin(), best.end(), out.labels[v]) != best.end();
          if (pass >= keepOwnFrom && ownAmong)
            continue;
          out.labels[v] = best[plp::draw(seed, plp::Stream::tieBreak, pass, v) % best.size()];
        }
      bool settled = true;
      for (unsigned int v = 0; v < n && settled; ++v) {
        const std::vector<unsigned int> best = maxima(v, out.labels);
        settled = isFixed(v) || best.empty() ||
                  std::find(best.begin(), best.end(), out.labels[v]) != best.end();
      }
      out.passes = pass + 1;
      out.converged = settled;
      if (settled || (rules.maxPasses != 0 && out.passes >= rules.maxPasses) ||
          (directed && out.passes >= 1000))
        break;
    }
    for (unsigned int v = 0; v < n; ++v)
      if (out.labels[v] == noLabel)
        out.labels[v] = v;
    out.numbers = numbering(out.labels);
    return out;
  }

  // Labels of largest sum among v's counted entries (weight 0 and
  // unlabelled ends add nothing), in order of first appearance.
  std::vector<unsigned int> maxima(unsigned int v, const std::vector<unsigned int> &labels) const {
    std::map<unsigned int, double> sums;
    std::vector<unsigned int> seen;
    for (const Entry &e : counted[v]) {
      const unsigned int label = labels[e.to];
      if (e.weight == 0 || label == noLabel)
        continue;
      if (sums.find(label) == sums.end())
        seen.push_back(label);
      sums[label] += e.weight;
    }
    double top = 0;
    for (unsigned int label : seen)
      top = std::max(top, sums[label]);
    std::vector<unsigned int> best;
    for (unsigned int label : seen)
      if (sums[label] == top)
        best.push_back(label);
    return best;
  }

  std::vector<unsigned int> numbering(const std::vector<unsigned int> &labels) const {
    const unsigned int n = static_cast<unsigned int>(nodes.size());
    const unsigned int none = std::numeric_limits<unsigned int>::max();
    std::vector<unsigned int> number(n, none);
    unsigned int next = 0;
    for (unsigned int start = 0; start < n; ++start) {
      if (number[start] != none)
        continue;
      std::vector<unsigned int> queue = {start};
      number[start] = next;
      for (std::size_t q = 0; q < queue.size(); ++q)
        for (const Entry &e : entries[queue[q]])
          if (number[e.to] == none && labels[e.to] == labels[start]) {
            number[e.to] = next;
            queue.push_back(e.to);
          }
      ++next;
    }
    return number;
  }

  std::uint64_t edgeEntries() const {
    std::uint64_t total = 0;
    for (const auto &list : entries)
      total += list.size();
    return total;
  }

private:
  static void drain(const Graph &g, const vmr::DoubleProperty *weight, unsigned int i,
                    const std::map<unsigned int, unsigned int> &position, Direction direction,
                    std::vector<Entry> &list) {
    const node v = g.nodes()[i];
    if (weight == nullptr) {
      std::unique_ptr<vmr::Iterator<node>> it(direction == Direction::all   ? g.getInOutNodes(v)
                                              : direction == Direction::out ? g.getInNodes(v)
                                                                            : g.getOutNodes(v));
      while (it->hasNext())
        list.push_back({position.at(it->next().id), 1.0});
      return;
    }
    std::unique_ptr<vmr::Iterator<edge>> it(direction == Direction::all   ? g.getInOutEdges(v)
                                            : direction == Direction::out ? g.getInEdges(v)
                                                                          : g.getOutEdges(v));
    while (it->hasNext()) {
      const edge e = it->next();
      list.push_back({position.at(g.opposite(e, v).id), weight->getEdgeValue(e)});
    }
  }

  std::vector<node> nodes;
  bool directed;
  std::vector<std::vector<Entry>> entries; // both directions
  std::vector<std::vector<Entry>> counted; // along the direction of counting
};

} // namespace plptest

#endif
