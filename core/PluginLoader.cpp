#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/Streams.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace vmr {

namespace {

struct LoadedLibraries {
  std::mutex lock;
  // Canonical path -> the report of its first, successful load.
  std::map<std::string, PluginLibraryReport> loaded;
};

// Never destroyed, like the registry: it describes libraries that stay loaded
// until the process ends.
LoadedLibraries &loadedLibraries() {
  static LoadedLibraries *instance = new LoadedLibraries;
  return *instance;
}

PluginLibraryReport failed(PluginLibraryReport report, const std::string &error) {
  report.error = error;
  warning() << "PluginLoader: cannot load " << report.path << ": " << error << std::endl;
  return report;
}

} // namespace

PluginLibraryReport PluginLoader::loadPluginLibrary(const std::string &path) {
  PluginLibraryReport report;
  report.path = path;
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  if (ec)
    return failed(report, ec.message());
  // Always an absolute path: dlopen would search the library path for a bare
  // file name.
  report.path = canonical.string();

  LoadedLibraries &libraries = loadedLibraries();
  std::lock_guard<std::mutex> guard(libraries.lock);
  auto known = libraries.loaded.find(report.path);
  if (known != libraries.loaded.end()) {
    PluginLibraryReport again = known->second;
    again.alreadyTried = true;
    return again;
  }

  // Registration only appends, so the names past this index are the ones the
  // library's static initialisation registered.
  std::vector<std::string> before = PluginLister::availablePlugins();
  dlerror();
  void *handle = dlopen(report.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char *message = dlerror();
    return failed(report, message != nullptr ? message : "unknown dlopen failure");
  }
  std::vector<std::string> after = PluginLister::availablePlugins();
  report.loaded = true;
  report.plugins.assign(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
  libraries.loaded.emplace(report.path, report);
  return report;
}

std::vector<PluginLibraryReport> PluginLoader::loadPluginsFromDir(const std::string &directory) {
  std::vector<std::string> files;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    warning() << "PluginLoader: cannot read plug-in directory " << directory << ": " << ec.message()
              << std::endl;
    return {};
  }
  // Incremented with an error code: the range form throws on a failing read.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->path().extension() == ".so" && it->is_regular_file(typeError))
      files.push_back(it->path().string());
  }
  if (ec)
    warning() << "PluginLoader: reading plug-in directory " << directory
              << " stopped early: " << ec.message() << std::endl;
  std::sort(files.begin(), files.end());
  std::vector<PluginLibraryReport> reports;
  reports.reserve(files.size());
  for (const std::string &file : files)
    reports.push_back(loadPluginLibrary(file));
  return reports;
}

std::string PluginLoader::defaultPluginDirectory() {
  return VEMORA_PLUGIN_INSTALL_DIR;
}

} // namespace vmr
