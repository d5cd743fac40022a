/*
 * Numbers a measure's values densely in one pass, growing the list of labels as new values appear.
 */
#include "analysis/partition/Communities.h"

#include "graphio/text/NumberText.h"

#include <unordered_map>

namespace vmr::analysis {

std::vector<unsigned int> Communities::sizes() const {
  std::vector<unsigned int> out(labels.size(), 0);
  for (unsigned int c : of)
    ++out[c];
  return out;
}

Communities communitiesFromValues(const std::vector<double> &values) {
  Communities result;
  result.of.resize(values.size());
  std::unordered_map<double, unsigned int> numberOf;
  numberOf.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Both zeros become +0.0, so the label does not depend on which came first.
    double v = values[i] == 0 ? 0.0 : values[i];
    // count() is read before the label is pushed, so a new value gets its label's index: 5, 2, 5
    // become 0, 1, 0.
    auto [it, inserted] = numberOf.emplace(v, result.count());
    if (inserted) {
      std::string text;
      graphio::appendDouble(text, v);
      result.labels.push_back(std::move(text));
    }
    result.of[i] = it->second;
  }
  return result;
}

} // namespace vmr::analysis
