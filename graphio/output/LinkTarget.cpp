/*
 * Splits paths at their last slash and follows symbolic links by hand, because realpath() would
 * fail on a link whose file does not exist yet.
 */
#include "graphio/output/LinkTarget.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vmr::graphio {

std::string directoryOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string linkTarget(const std::string &path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      break;
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
    // readlink() adds no terminator and cuts long targets silently, so a full buffer counts as
    // failure and the link itself is returned.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
      break;
    std::string next(buffer, static_cast<std::size_t>(n));
    target = next[0] == '/' ? next : directoryOf(target) + "/" + next;
  }
  return target;
}

} // namespace vmr::graphio
