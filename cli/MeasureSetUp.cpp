#include "cli/MeasureSetUp.h"

#include "cli/PluginSearch.h"

namespace vmr::cli {

analysis::MeasureRequest
checkedRequest(const std::string &measure, const std::vector<std::string> &pluginPaths,
               std::optional<unsigned int> seed, std::optional<unsigned int> threads, bool weights,
               std::vector<analysis::MeasureParameter> further,
               std::vector<std::pair<std::string, std::vector<std::string>>> graphParameters) {
  PluginSearch search = loadRequestedPlugins(pluginPaths);
  if (!analysis::pluginsLoaded())
    throw analysis::MeasureError(noPluginLoaded(measure, search),
                                 analysis::MeasureFault::NotLoaded);
  analysis::MeasureRequest request;
  request.measure = measure;
  request.seed = seed;
  if (threads)
    request.threads = *threads;
  request.weights = weights;
  request.parameters = std::move(further);
  request.graphParameters = std::move(graphParameters);
  request.check();
  return request;
}

} // namespace vmr::cli
