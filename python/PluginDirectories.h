// Where the Python module looks for plug-ins: the search of
// analysis/measure/PluginCatalog.h from the module's own file (not from the
// interpreter's, which lives elsewhere): the build tree's plug-ins when it is
// imported from <build>/python/vemora, else those installed with it
// (<prefix>/lib/vemora/plugins, reached from the module's own directory, so
// that an installed tree may be moved).
#ifndef VEMORA_PYTHON_PLUGINDIRECTORIES_H
#define VEMORA_PYTHON_PLUGINDIRECTORIES_H

#include <string>
#include <vector>

namespace vmr::python {

std::vector<std::string> pluginDirectories();

} // namespace vmr::python

#endif
