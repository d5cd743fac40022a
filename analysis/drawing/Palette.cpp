/*
 * Colours the communities greedily: the links are first flattened into one adjacency array, then
 * the communities are visited by falling size, and each gets a palette index chosen by looking
 * only at neighbours coloured before it. The indices become colour strings at the very end. The
 * visiting order is that of communitiesBySize, so a list sorted by it starts with the palette's
 * colours in palette order.
 */
#include "analysis/drawing/Palette.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace vmr::analysis {

const std::vector<std::string> &paletteColours() {
  // Tableau's ten without its grey, then darker hues that stay apart from
  // them and from one another.
  static const std::vector<std::string> colours{
      "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
      "#bcbd22", "#17becf", "#393b79", "#e7ba52", "#637939", "#843c39", "#7b3294",
      "#5254a3", "#8ca252", "#bd9e39", "#ad494a", "#a55194", "#3182bd"};
  return colours;
}

std::vector<unsigned int> communitiesBySize(const std::vector<unsigned int> &sizes) {
  std::vector<unsigned int> order(sizes.size());
  std::iota(order.begin(), order.end(), 0u);
  // Stability keeps equal sizes in the ascending order set by iota: sizes {3, 5, 5} give 1, 2, 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](unsigned int a, unsigned int b) { return sizes[a] > sizes[b]; });
  return order;
}

std::vector<std::string> communityColours(const CommunityGraph &graph) {
  const std::vector<std::string> &palette = paletteColours();
  const std::size_t k = palette.size(), n = graph.sizes.size();
  // Each community's links, as (neighbour, edges), both directions.
  std::vector<unsigned int> start(n + 1, 0);
  // Counts are stored one slot ahead, so that the running sum turns start[c] and start[c + 1] into
  // the bounds of c's links. One link 0-1 among three communities gives {0, 1, 1, 0}, then {0, 1,
  // 2, 2}.
  for (const CommunityLink &l : graph.links)
    ++start[l.a + 1], ++start[l.b + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::pair<unsigned int, unsigned int>> links(start[n]);
  // These are write cursors; start itself must stay intact, as the colouring loop reads its
  // bounds.
  std::vector<unsigned int> fill(start.begin(), start.end() - 1);
  for (const CommunityLink &l : graph.links) {
    links[fill[l.a]++] = {l.b, l.edges};
    links[fill[l.b]++] = {l.a, l.edges};
  }

  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> colour(n, none);
  std::vector<unsigned long long> joined(k);
  std::vector<std::size_t> uses(k, 0);
  std::vector<unsigned int> order = communitiesBySize(graph.sizes);
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    unsigned int c = order[rank];
    if (rank < k) {
      colour[c] = rank;
      ++uses[rank];
      continue;
    }
    std::fill(joined.begin(), joined.end(), 0);
    std::vector<bool> used(k, false);
    // Neighbours without a colour yet are skipped; they will see this community's colour when
    // their own turn comes.
    for (unsigned int i = start[c]; i < start[c + 1]; ++i)
      if (std::size_t other = colour[links[i].first]; other != none) {
        used[other] = true;
        joined[other] += links[i].second;
      }
    // The free colour used least so far, so that the picture uses the whole
    // palette; else the colour joined by the fewest edges.
    std::size_t best = none;
    for (std::size_t i = 0; i < k; ++i)
      if (!used[i] && (best == none || uses[i] < uses[best]))
        best = i;
    if (best == none)
      best =
          static_cast<std::size_t>(std::min_element(joined.begin(), joined.end()) - joined.begin());
    colour[c] = best;
    ++uses[best];
  }
  std::vector<std::string> colours(n);
  for (std::size_t c = 0; c < n; ++c)
    colours[c] = palette[colour[c]];
  return colours;
}

} // namespace vmr::analysis
