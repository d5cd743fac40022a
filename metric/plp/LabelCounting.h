// The choice of a node's new label from the labels of its neighbour entries,
// in one walk.
//
// The rule: a node keeps its own label unless some label is carried by
// strictly more entries of its neighbour sequence than its own label is;
// then it takes the label with the largest count, and among several labels
// with that count the one carried by the earliest entry. This is exactly what
// re-walking the sequence for the own label and for every entry in turn, and
// adopting a candidate only when its count is strictly greater than the best
// so far, gives, without the cost of one walk per entry (d squared for a node
// of degree d): the entries are counted once into a table, the table is read
// once per entry, and only the entries touched are reset.
//
// Two tables, chosen once per run, since labels are node ids and a graph's
// ids may be dense (a root graph) or scattered over a far wider range (a
// small subgraph of a large graph, ids near UINT_MAX):
// - DenseLabelCounts: a flat array over [lowest id, highest id], for ids
//   spread no wider than the dense form of the property store would hold;
// - SparseLabelCounts: a hash map holding only the labels of one update.
// Both are zero everywhere between updates.
#ifndef VEMORA_METRIC_LABELCOUNTING_H
#define VEMORA_METRIC_LABELCOUNTING_H

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace lpa {

class DenseLabelCounts {
public:
  DenseLabelCounts(unsigned int lowest, unsigned int highest)
      : base(lowest), counts(std::size_t(highest) - lowest + 1, 0u) {}

  void add(unsigned int label) {
    std::size_t i = index(label);
    if (i >= counts.size())
      i = widen(label);
    ++counts[i];
  }
  unsigned int count(unsigned int label) const {
    std::size_t i = index(label);
    return i < counts.size() ? counts[i] : 0u;
  }
  // Only for a label added since the last reset.
  void reset(unsigned int label) { counts[index(label)] = 0u; }

private:
  // Below base, the difference wraps to a huge index and fails the bound test.
  std::size_t index(unsigned int label) const { return std::size_t(label - base); }

  // A label outside the ids the run was prepared for (a host whose neighbour
  // lists leave the graph): the table grows to cover it, keeping its counts.
  std::size_t widen(unsigned int label) {
    unsigned int newBase = std::min(base, label);
    std::size_t newSize =
        std::max(std::size_t(base) + counts.size(), std::size_t(label) + 1) - newBase;
    std::vector<unsigned int> wider(newSize, 0u);
    std::copy(counts.begin(), counts.end(), wider.begin() + (base - newBase));
    counts.swap(wider);
    base = newBase;
    return index(label);
  }

  unsigned int base;
  std::vector<unsigned int> counts;
};

class SparseLabelCounts {
public:
  void add(unsigned int label) { ++counts[label]; }
  unsigned int count(unsigned int label) const {
    auto it = counts.find(label);
    return it == counts.end() ? 0u : it->second;
  }
  // One erase per entry: clear() would sweep every bucket the largest
  // neighbourhood ever needed.
  void reset(unsigned int label) { counts.erase(label); }

private:
  std::unordered_map<unsigned int, unsigned int> counts;
};

// The label the rule gives a node whose own label is own and whose neighbour
// entries carry labels, in sequence order. counts must be all zero and is so
// again on return.
// Up to smallNeighbourhood entries, the labels are counted by comparing them
// with one another, which for so few entries costs less than the table's
// cache misses (on a sparse graph almost every update is such a one).
const std::size_t smallNeighbourhood = 8;

template <class Counts>
unsigned int chooseLabel(unsigned int own, const std::vector<unsigned int> &labels,
                         Counts &counts) {
  if (labels.size() <= smallNeighbourhood) {
    unsigned int best = own;
    unsigned int bestCount = 0;
    for (unsigned int label : labels)
      bestCount += label == own;
    for (unsigned int candidate : labels) {
      unsigned int n = 0;
      for (unsigned int label : labels)
        n += label == candidate;
      if (n > bestCount) {
        best = candidate;
        bestCount = n;
      }
    }
    return best;
  }
  // The own label's count by comparison rather than from the table: its
  // slot is often one no entry touches, a cache miss for nothing.
  unsigned int ownCount = 0;
  for (unsigned int label : labels) {
    counts.add(label);
    ownCount += label == own;
  }
  unsigned int best = own;
  unsigned int bestCount = ownCount;
  for (unsigned int label : labels) {
    unsigned int n = counts.count(label);
    if (n > bestCount) {
      best = label;
      bestCount = n;
    }
  }
  for (unsigned int label : labels)
    counts.reset(label);
  return best;
}

// True when ids spread over [lowest, highest] are dense enough among
// nbNodes nodes for a flat table: no wider than four slots per node (where
// the property store of doubles turns sparse), or small in absolute terms.
inline bool denseLabelRange(unsigned int lowest, unsigned int highest, unsigned int nbNodes) {
  std::size_t span = std::size_t(highest) - lowest + 1;
  return span <= 4 * std::size_t(nbNodes) + 4096;
}

} // namespace lpa

#endif
