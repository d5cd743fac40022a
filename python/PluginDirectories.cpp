#include "python/PluginDirectories.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>

namespace vmr::python {

namespace {

bool isDirectory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentOf(const std::string &path) {
  std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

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
  std::vector<std::string> directories;
  if (const char *extra = std::getenv("VEMORA_PLUGIN_PATH")) {
    std::string list(extra);
    std::string::size_type start = 0;
    while (start <= list.size()) {
      std::string::size_type colon = list.find(':', start);
      std::string entry =
          list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!entry.empty())
        directories.push_back(entry);
      if (colon == std::string::npos)
        break;
      start = colon + 1;
    }
  }
  // <build>/python/vemora/_vemora.so in a build tree.
  std::string self = ownFile();
  std::string build = self.empty() ? "" : parentOf(parentOf(parentOf(self)));
  if (!build.empty() && build + "/python/vemora" == parentOf(self) &&
      isFile(build + "/CMakeCache.txt") && isDirectory(build + "/plugins"))
    directories.push_back(build + "/plugins");
  else if (!self.empty())
    directories.push_back(parentOf(self) + "/" + VEMORA_PYTHON_PLUGIN_RELATIVE_DIR);
  return directories;
}

} // namespace vmr::python
