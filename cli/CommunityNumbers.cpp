/*
 * Checks a measure's result node by node and throws at the first value that is not a whole number,
 * naming that node; a result that passes is left unchanged.
 */
#include "cli/CommunityNumbers.h"

#include "analysis/measure/MeasureRun.h"
#include "graphio/text/NumberText.h"

namespace vmr::cli {

void requireCommunityNumbers(const std::string &algorithm, const graphio::LoadedGraph &graph,
                             const std::vector<double> &values) {
  // values is indexed by node, so it needs at least nodeCount() entries.
  for (unsigned int i = 0; i < graph.nodeCount(); ++i)
    if (!graphio::isWholeNumber(values[i])) {
      std::string value;
      graphio::appendDouble(value, values[i]);
      throw analysis::MeasureError("'" + algorithm + "' gave node '" + std::string(graph.name(i)) +
                                   "' the value " + value +
                                   ", not a community number ('vemora run' writes any measure)");
    }
}

} // namespace vmr::cli
