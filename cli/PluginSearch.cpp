/*
 * Keeps the searched directories and whether they were the defaults in one PluginSearch, so that
 * the failure texts built later name the same places the loader was given.
 */
#include "cli/PluginSearch.h"

#include "analysis/measure/PluginCatalog.h"
#include "cli/Messages.h"

namespace vmr::cli {

PluginSearch loadRequestedPlugins(const std::vector<std::string> &paths) {
  // PATHS empty makes the second field true, which is what later adds the hint to the text.
  PluginSearch search{paths.empty() ? analysis::defaultPluginDirectories() : paths, paths.empty()};
  analysis::loadPlugins(search.paths, messages::warn);
  return search;
}

std::string noPluginFound(const PluginSearch &search) {
  std::string text = "no plug-in was found in ";
  for (std::size_t i = 0; i < search.paths.size(); ++i)
    text += (i == 0 ? "'" : ", '") + search.paths[i] + "'";
  if (search.defaults)
    text += " (VEMORA_PLUGIN_PATH adds directories, --plugins names others)";
  return text;
}

std::string noPluginLoaded(const std::string &algorithm, const PluginSearch &search) {
  return "no plug-in named '" + algorithm + "' is loaded: " + noPluginFound(search);
}

} // namespace vmr::cli
