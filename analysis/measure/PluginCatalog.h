// Loading the plug-in libraries and describing what they registered.
//
// Default directories: first those named by the environment variable
// VEMORA_PLUGIN_PATH (colon-separated, empty entries skipped), then, when the
// running code (the program, or the Python module) lies in a build tree (the
// directory a given number of levels above its own holds CMakeCache.txt),
// the plugins directory of that build; otherwise the directory the plug-ins
// are installed into, found relative to the code's own directory (for the
// program <prefix>/lib/vemora/plugins from <prefix>/bin), so that a tree
// installed under any prefix, or unpacked anywhere, finds its own plug-ins.
// Only one of build and install directory, so that a build never mixes its
// plug-ins with an installed release's (each linked to its own core library).
#ifndef VEMORA_ANALYSIS_PLUGINCATALOG_H
#define VEMORA_ANALYSIS_PLUGINCATALOG_H

#include "graphio/Notes.h"
#include "graphio/output/Sink.h"

#include <string>
#include <vector>

namespace vmr::analysis {

// Where the running code lies: its own file, how many directories above its
// own directory a build tree would start, and where the installed plug-ins
// are from its own directory.
struct CodeLocation {
  std::string file; // "" when unknown: the loader's default directory is used
  unsigned int levelsBelowBuild = 1;
  std::string installedPlugins;
};

std::vector<std::string> defaultPluginDirectories(const CodeLocation &code);
// The directories for the program itself (the file /proc/self/exe names, one
// level below its build tree).
std::vector<std::string> defaultPluginDirectories();

// Loads every library in each directory (or the library a path names);
// libraries that fail are reported through warn, one line each, and skipped.
void loadPlugins(const std::vector<std::string> &paths, const graphio::NoteSink &warn);

struct ParameterSummary {
  std::string name, type, defaultValue, help;
  bool mandatory = false;
  bool result = false; // an out parameter: what the plug-in reports back
};

struct PluginDescription {
  std::string name, group, category, release, vemoraRelease, date, author;
  std::string info;                         // plain text
  std::string infoHtml;                     // as the plug-in gives it
  std::vector<ParameterSummary> parameters; // in declaration order
};

// Every registered plug-in, in registration order.
std::vector<PluginDescription> describePlugins();

// The listing `vemora plugins` prints: a block per plug-in, one "parameter:"
// line for each parameter it declares ("NAME (TYPE, default VALUE): HELP",
// "none" for an empty default, "required" for a mandatory one) and one
// "result:" line for each value it reports back ("NAME (TYPE): HELP"), or a
// JSON array whose objects list both under "parameters" (name, type,
// default, mandatory, help, and "direction": "in" or "out").
void writePluginList(graphio::Sink &out, const std::vector<PluginDescription> &plugins, bool json);

} // namespace vmr::analysis

#endif
