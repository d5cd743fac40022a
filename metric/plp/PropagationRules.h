// The pure rules of "Parallel Label Propagation", each a function of the run
// seed, the pass and node positions only, so that every implementation of
// the passes (threads on one machine, processes over MPI) takes the same
// decisions whatever way it divides the nodes:
// - colouringPriority / colouredBefore: the greedy colouring's order;
// - shuffleClassOrder: the order of the colour classes in a pass;
// - LabelTally: the sums of one update per label, with the maxima listed in
//   the order in which they first appear in the node's neighbour sequence;
// - chooseLabel: the label a node takes among those maxima.
#ifndef VEMORA_METRIC_PROPAGATIONRULES_H
#define VEMORA_METRIC_PROPAGATIONRULES_H

#include "metric/plp/CounterHash.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace plp {

// The priority of node position v in the colouring.
inline std::uint64_t colouringPriority(std::uint64_t seed, std::uint32_t v) {
  return draw(seed, Stream::colouringPriority, 0, v);
}

// Whether u, of priority pu, comes before v, of priority pv, in the greedy
// order: the higher priority first, a tie to the lower position.
inline bool colouredBefore(std::uint64_t pu, std::uint32_t u, std::uint64_t pv, std::uint32_t v) {
  return pu > pv || (pu == pv && u < v);
}

// order (of size C, the number of classes) becomes the class order of pass
// `pass`: a Fisher-Yates shuffle of 0..C-1, k from C - 1 down to 1 swapping
// with draw(classOrder, pass, k) mod (k + 1).
inline void shuffleClassOrder(std::uint64_t seed, std::uint32_t pass,
                              std::vector<std::uint32_t> &order) {
  std::iota(order.begin(), order.end(), 0u);
  for (std::uint32_t k = static_cast<std::uint32_t>(order.size()); k-- > 1;)
    std::swap(order[k], order[draw(seed, Stream::classOrder, pass, k) % (k + 1)]);
}

// The sums of one update, per label: open addressing over a power-of-two
// table of at least twice the entries, labels listed in order of first
// appearance; only the slots used are cleared afterwards, so an update costs
// its own entries whatever the graph's size or the spread of its ids. Any
// label but UINT_MAX (the empty slot) may be added. One per thread; the
// "Label Propagation" measure counts with it too (LabelChoice.h).
template <class Sum> class LabelTally {
public:
  void prepare(std::uint64_t entries) {
    std::size_t size = 16;
    while (size < 2 * entries)
      size *= 2;
    if (size > keys.size()) {
      keys.assign(size, empty);
      sums.resize(size);
    }
    mask = size - 1;
  }

  void add(std::uint32_t label, Sum weight) {
    std::size_t slot = (label * 0x9e3779b1u) & mask;
    while (keys[slot] != label && keys[slot] != empty)
      slot = (slot + 1) & mask;
    if (keys[slot] == empty) {
      keys[slot] = label;
      sums[slot] = weight;
      used.push_back(slot);
    } else {
      sums[slot] += weight;
    }
  }

  // The maxima in order of first appearance, and whether own is one of them.
  // False when no label was added.
  bool maxima(std::uint32_t own, std::vector<std::uint32_t> &out, bool &ownAmong) const {
    out.clear();
    ownAmong = false;
    if (used.empty())
      return false;
    Sum best = sums[used[0]];
    for (std::size_t slot : used)
      if (sums[slot] > best)
        best = sums[slot];
    for (std::size_t slot : used) {
      if (sums[slot] == best) {
        out.push_back(keys[slot]);
        ownAmong = ownAmong || keys[slot] == own;
      }
    }
    return true;
  }

  // The first maximum in order of first appearance; own when own is one of
  // them or when no label was added.
  std::uint32_t firstMaximumOr(std::uint32_t own) const {
    if (used.empty())
      return own;
    std::uint32_t chosen = keys[used[0]];
    Sum best = sums[used[0]];
    bool ownAmong = chosen == own;
    for (std::size_t i = 1; i < used.size(); ++i) {
      const std::size_t slot = used[i];
      if (sums[slot] > best) {
        best = sums[slot];
        chosen = keys[slot];
        ownAmong = chosen == own;
      } else if (sums[slot] == best) {
        ownAmong = ownAmong || keys[slot] == own;
      }
    }
    return ownAmong ? own : chosen;
  }

  bool isEmpty() const { return used.empty(); }

  void clear() {
    for (std::size_t slot : used)
      keys[slot] = empty;
    used.clear();
  }

private:
  static constexpr std::uint32_t empty = UINT_MAX;
  std::vector<std::uint32_t> keys;
  std::vector<Sum> sums;
  std::vector<std::size_t> used;
  std::size_t mask = 0;
};

// The label node position v takes in pass `pass` from its maxima (in order
// of first appearance, at least one): its own label when keepOwn and it is
// among them, else the single maximum, else maxima[draw(tieBreak, pass, v)
// mod k] of the k maxima.
inline std::uint32_t chooseLabel(std::uint64_t seed, std::uint32_t pass, std::uint32_t v,
                                 std::uint32_t own, const std::vector<std::uint32_t> &maxima,
                                 bool ownAmong, bool keepOwn) {
  if (keepOwn && ownAmong)
    return own;
  const std::size_t k = maxima.size();
  return k == 1 ? maxima[0] : maxima[draw(seed, Stream::tieBreak, pass, v) % k];
}

} // namespace plp

#endif
