// The communities a measure gave, one whole number per node; any other value
// (a fraction, NaN, an infinity) is refused with the analysis::MeasureError
// "'NAME' gave node 'X' the value V, not a community number ...".
#ifndef VEMORA_CLI_COMMUNITYNUMBERS_H
#define VEMORA_CLI_COMMUNITYNUMBERS_H

#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <vector>

namespace vmr::cli {

void requireCommunityNumbers(const std::string &algorithm, const graphio::LoadedGraph &graph,
                             const std::vector<double> &values);

} // namespace vmr::cli

#endif
