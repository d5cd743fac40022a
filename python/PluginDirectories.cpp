#include "python/PluginDirectories.h"

#include "analysis/measure/PluginCatalog.h"

#include <dlfcn.h>

#include <cstdlib>

namespace vmr::python {

namespace {

// The file this code was loaded from: the module's shared object.
std::string ownFile() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void *>(&pluginDirectories), &info) == 0 || info.dli_fname == nullptr)
    return "";
  char *resolved = realpath(info.dli_fname, nullptr);
  if (resolved == nullptr)
    return "";
  std::string path(resolved);
  std::free(resolved);
  return path;
}

} // namespace

std::vector<std::string> pluginDirectories() {
  // <build>/python/vemora/_vemora.so in a build tree.
  return analysis::defaultPluginDirectories(
      analysis::CodeLocation{ownFile(), 2, VEMORA_PYTHON_PLUGIN_RELATIVE_DIR});
}

} // namespace vmr::python
