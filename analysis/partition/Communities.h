// Communities: a partition of a graph's nodes in the dense form every
// comparison, statistic and drawing here works on. of[i] is the community of
// node i (0 .. count() - 1, numbered in order of first appearance), labels[c]
// the text that names community c where it came from (the number a measure
// gave, or the label a table spells).
#ifndef VEMORA_ANALYSIS_COMMUNITIES_H
#define VEMORA_ANALYSIS_COMMUNITIES_H

#include <string>
#include <vector>

namespace vmr::analysis {

struct Communities {
  std::vector<unsigned int> of;
  std::vector<std::string> labels;

  unsigned int count() const { return static_cast<unsigned int>(labels.size()); }
  // The number of nodes in each community.
  std::vector<unsigned int> sizes() const;
};

// From a measure's values, one per node: equal values are one community (-0
// and +0 too), labelled with the value's shortest text.
Communities communitiesFromValues(const std::vector<double> &values);

} // namespace vmr::analysis

#endif
