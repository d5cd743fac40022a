#include "analysis/drawing/Palette.h"

#include <algorithm>
#include <numeric>

namespace vmr::analysis {

const char *const otherColour = "#bdbdbd";

const std::vector<std::string> &paletteColours() {
  // Tableau's ten without its grey, and two darker hues that stay apart.
  static const std::vector<std::string> colours{"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                                "#9467bd", "#8c564b", "#e377c2", "#bcbd22",
                                                "#17becf", "#393b79", "#e7ba52", "#637939"};
  return colours;
}

std::vector<unsigned int> communitiesBySize(const std::vector<unsigned int> &sizes) {
  std::vector<unsigned int> order(sizes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](unsigned int a, unsigned int b) { return sizes[a] > sizes[b]; });
  return order;
}

std::vector<std::string> communityColours(const std::vector<unsigned int> &sizes) {
  std::vector<std::string> colours(sizes.size(), otherColour);
  const std::vector<std::string> &palette = paletteColours();
  std::vector<unsigned int> order = communitiesBySize(sizes);
  for (std::size_t rank = 0; rank < order.size() && rank < palette.size(); ++rank)
    colours[order[rank]] = palette[rank];
  return colours;
}

} // namespace vmr::analysis
