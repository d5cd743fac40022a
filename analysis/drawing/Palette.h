// The colours of a drawing: every community gets one of paletteColours(),
// so that no community is left grey and two communities joined by an edge
// get different colours wherever the palette allows.
//
// The communities are coloured in order of size (the largest first, ties to
// the lower community number): the largest ones, as many as the palette has
// colours, get one colour each, in palette order, so that a legend of them
// is unambiguous; each further community takes, of the colours none of its
// neighbours in the community graph has, the one given to the fewest
// communities so far (the lowest on a tie), so that the whole palette is
// used; when its neighbours use every colour, the one that the fewest edges
// join it to (the lowest on a tie). The palette's colours are saturated and far apart from one
// another; every colour is "#rrggbb".
// Cost: linear in the communities and their links, times the palette size.
#ifndef VEMORA_ANALYSIS_PALETTE_H
#define VEMORA_ANALYSIS_PALETTE_H

#include "analysis/partition/CommunityGraph.h"

#include <string>
#include <vector>

namespace vmr::analysis {

const std::vector<std::string> &paletteColours();

// The colour of each community of the community graph.
std::vector<std::string> communityColours(const CommunityGraph &graph);

// Communities ordered by size, the largest first, ties to the lower number.
std::vector<unsigned int> communitiesBySize(const std::vector<unsigned int> &sizes);

} // namespace vmr::analysis

#endif
