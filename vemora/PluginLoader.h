// vmr::PluginLoader: opens plug-in libraries so that their factories register
// with vmr::PluginLister.
//
// A library is a file whose name ends in ".so". Each is opened with dlopen,
// resolving every symbol at once (RTLD_NOW), so that a library with a missing
// symbol fails here with the loader's message instead of failing later in a
// run. A library that fails is reported as one line on vmr::warning(), with
// dlerror()'s text, and loading goes on with the others; asked again later,
// it is tried again (its file may have been mended). A library is never
// loaded twice: libraries are told apart by their canonical path (symbolic
// links and "." or ".." resolved), and one already loaded is not opened again
// but reported as it was the first time. Loaded libraries are never closed:
// the registry keeps pointing into them.
//
// Guarded by a lock shared with nothing else; static initialisation of a
// library runs under it, so a library must not load others while it loads.
#ifndef VEMORA_PLUGINLOADER_H
#define VEMORA_PLUGINLOADER_H

#include <string>
#include <vector>

namespace vmr {

struct PluginLibraryReport {
  // The canonical path (as given when it could not be resolved).
  std::string path;
  // True when the library is loaded; false with the reason in error.
  bool loaded = false;
  std::string error;
  // The names of the plug-ins it registered, in registration order.
  std::vector<std::string> plugins;
  // True when this call found the library loaded before.
  bool alreadyTried = false;
};

class PluginLoader {
public:
  PluginLoader() = delete;

  // Loads one library.
  static PluginLibraryReport loadPluginLibrary(const std::string &path);

  // Loads every library of directory, in file-name order; one report per
  // library file found. A directory that cannot be read is reported on
  // vmr::warning() and gives no report.
  static std::vector<PluginLibraryReport> loadPluginsFromDir(const std::string &directory);

  // The directory the host installs plug-ins into.
  static std::string defaultPluginDirectory();
};

} // namespace vmr

#endif
