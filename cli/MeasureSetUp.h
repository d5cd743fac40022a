// The measure a command runs (communities, run, draw): the plug-ins loaded
// (PluginSearch.h), then the request checked before anything is read
// (analysis/measure/MeasureRequest.h). --threads and --weights go to the
// measure's "threads" and "weight" parameters, the further options
// (--max-passes, --variant) to theirs; a measure without them, or a value
// the measure refuses, fails here with exit 3. What a measure reports back
// of its passes goes to the summary.
#ifndef VEMORA_CLI_MEASURESETUP_H
#define VEMORA_CLI_MEASURESETUP_H

#include "analysis/measure/MeasureRequest.h"
#include "cli/Summary.h"

#include <optional>
#include <string>
#include <vector>

namespace vmr::cli {

// Throws analysis::MeasureError when the request fails its checks, naming
// the directories searched when no plug-in at all was found.
analysis::MeasureRequest
checkedRequest(const std::string &measure, const std::vector<std::string> &pluginPaths,
               std::optional<unsigned int> seed, std::optional<unsigned int> threads, bool weights,
               std::vector<analysis::MeasureParameter> further = {},
               std::vector<std::pair<std::string, std::vector<std::string>>> graphParameters = {});

// The passes made and whether they converged, for a measure that reports
// them ("passes", "converged"); the summary keeps none otherwise.
void readPassReport(const analysis::MeasureResult &measured, RunSummary &summary);

} // namespace vmr::cli

#endif
