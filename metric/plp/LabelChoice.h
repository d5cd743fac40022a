// lpa::chooseLabel: the choice of a node's new label in "Label Propagation",
// counted with the label tally of "Parallel Label Propagation"
// (PropagationRules.h). A node keeps its own label unless some label is
// carried by strictly more entries of its neighbour sequence than its own
// label is; then it takes the label with the largest count, and among
// several labels with that count the one carried by the earliest entry. This is exactly what
// re-walking the sequence for the own label and for every entry in turn, and adopting a candidate
// only when its count is strictly greater than the best so far, gives, without the cost of one walk
// per entry (d squared for a node of degree d).
#ifndef VEMORA_METRIC_PLP_LABELCHOICE_H
#define VEMORA_METRIC_PLP_LABELCHOICE_H

#include "metric/plp/PropagationRules.h"

#include <cstddef>
#include <vector>

namespace lpa {

// Up to smallNeighbourhood entries, the labels are counted by comparing them
// with one another, which for so few entries costs less than any table (on a
// sparse graph almost every update is such a one).
const std::size_t smallNeighbourhood = 8;

// The label the rule gives a node whose own label is own and whose neighbour
// entries carry labels, in sequence order. tally is empty before and after.
inline unsigned int chooseLabel(unsigned int own, const std::vector<unsigned int> &labels,
                                plp::LabelTally<unsigned int> &tally) {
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
  tally.prepare(labels.size());
  for (unsigned int label : labels)
    tally.add(label, 1u);
  const unsigned int best = tally.firstMaximumOr(own);
  tally.clear();
  return best;
}

} // namespace lpa

#endif
