// Loading the plug-ins a command asks for and saying where they were looked
// for: the --plugins paths when given, else the default directories
// (analysis/measure/PluginCatalog.h). When nothing was found, every command says
// so with the same text, naming each directory searched.
#ifndef VEMORA_CLI_PLUGINSEARCH_H
#define VEMORA_CLI_PLUGINSEARCH_H

#include <string>
#include <vector>

namespace vmr::cli {

// The places plug-ins were looked for, for the message that none was found.
struct PluginSearch {
  std::vector<std::string> paths;
  bool defaults = false; // the default directories, not --plugins
};

// Loads the plug-ins of PATHS (the default directories when empty); a
// library that fails to load is a "vemora: warning:" line and skipped.
PluginSearch loadRequestedPlugins(const std::vector<std::string> &paths);

// "no plug-in was found in 'A', 'B'", with a hint at VEMORA_PLUGIN_PATH and
// --plugins when the defaults were searched.
std::string noPluginFound(const PluginSearch &search);

// The failure text when ALGORITHM is wanted but no plug-in at all was
// loaded: "no plug-in named 'ALGORITHM' is loaded: " and noPluginFound.
std::string noPluginLoaded(const std::string &algorithm, const PluginSearch &search);

} // namespace vmr::cli

#endif
