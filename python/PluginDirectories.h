// Where the Python module looks for plug-ins: the directories listed in
// VEMORA_PLUGIN_PATH (colon-separated), then the plug-ins of the build tree
// the module was built in, when it is imported from there, else those
// installed with it (<prefix>/lib/vemora/plugins, reached from the module's
// own directory, so that an installed tree may be moved). Found from the
// module's own file, not from the interpreter's, which lives elsewhere.
#ifndef VEMORA_PYTHON_PLUGINDIRECTORIES_H
#define VEMORA_PYTHON_PLUGINDIRECTORIES_H

#include <string>
#include <vector>

namespace vmr::python {

std::vector<std::string> pluginDirectories();

} // namespace vmr::python

#endif
