// The closest of a few known names to one a user mistyped, for messages such
// as "unknown command 'comunities'; did you mean 'communities'?".
//
// Names are compared without regard to ASCII case, by the optimal string
// alignment distance (insertions, deletions, substitutions and swaps of two
// neighbouring characters, each counting 1). A known name is close when the
// distance is at most a third of its length (at least 1), or when the typed
// text is the start of it and of no other known name.
#ifndef VEMORA_ANALYSIS_SUGGEST_H
#define VEMORA_ANALYSIS_SUGGEST_H

#include <string>
#include <vector>

namespace vmr::analysis {

// The closest known name, the first of equally close ones; "" when none is
// close or when typed is itself known.
std::string closestName(const std::string &typed, const std::vector<std::string> &known);

} // namespace vmr::analysis

#endif
