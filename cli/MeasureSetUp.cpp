/*
 * Prepares a measure before a command reads its input, and afterwards copies what the measure
 * reported of its passes into the summary. Plug-ins are loaded first, then the request is filled
 * and checked, so a caller gets back only a request that passed check().
 */
#include "cli/MeasureSetUp.h"

#include "cli/PluginSearch.h"

#include <variant>

namespace vmr::cli {

analysis::MeasureRequest
checkedRequest(const std::string &measure, const std::vector<std::string> &pluginPaths,
               std::optional<unsigned int> seed, std::optional<unsigned int> threads, bool weights,
               std::vector<analysis::MeasureParameter> further,
               std::vector<std::pair<std::string, std::vector<std::string>>> graphParameters) {
  PluginSearch search = loadRequestedPlugins(pluginPaths);
  // The search result is kept for this message.
  if (!analysis::pluginsLoaded())
    throw analysis::MeasureError(noPluginLoaded(measure, search),
                                 analysis::MeasureFault::NotLoaded);
  analysis::MeasureRequest request;
  request.measure = measure;
  request.seed = seed;
  // Without a thread count the request keeps its own default.
  if (threads)
    request.threads = *threads;
  request.weights = weights;
  request.parameters = std::move(further);
  request.graphParameters = std::move(graphParameters);
  request.check();
  return request;
}

void readPassReport(const analysis::MeasureResult &measured, RunSummary &summary) {
  for (const auto &[name, value] : measured.reported) {
    // The type is tested before std::get, which would throw on another one; such a value is
    // skipped and the summary keeps what it had.
    if (name == "passes" && std::holds_alternative<long long>(value))
      summary.passes = static_cast<unsigned int>(std::get<long long>(value));
    else if (name == "converged" && std::holds_alternative<bool>(value))
      summary.converged = std::get<bool>(value);
  }
}

} // namespace vmr::cli
