// The colours of a drawing: one of paletteColours() for each of the largest
// communities, in order of size (the largest first, ties to the lower
// community number), otherColour for the rest. The palette's colours are
// saturated and far apart from one another and from the grey, so that the
// largest communities are told apart at a glance; every colour is "#rrggbb".
#ifndef VEMORA_ANALYSIS_PALETTE_H
#define VEMORA_ANALYSIS_PALETTE_H

#include <string>
#include <vector>

namespace vmr::analysis {

extern const char *const otherColour;

const std::vector<std::string> &paletteColours();

// The colour of each community, given the communities' sizes.
std::vector<std::string> communityColours(const std::vector<unsigned int> &sizes);

// Communities ordered by size, the largest first, ties to the lower number.
std::vector<unsigned int> communitiesBySize(const std::vector<unsigned int> &sizes);

} // namespace vmr::analysis

#endif
