/*
 * Reduces each path to an Identity and compares every output with the inputs and the outputs
 * before it, throwing at the first match. Inputs are gathered first and not compared with each
 * other, so one file may be read in two roles. A path for which identityOf() yields nothing, such
 * as a device or an output in a directory that cannot be reached, takes part in no comparison.
 */
#include "graphio/output/SameFile.h"

#include "graphio/Errors.h"
#include "graphio/output/LinkTarget.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vmr::graphio {

namespace {

// What a path reaches: an existing regular file by device and inode, a file
// still to be created by its directory's device and inode and its name.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name; // empty for an existing file
  // The name must be compared too: two missing files in one directory share its device and inode
  // and differ only there, while the empty name of an existing file never equals that of a missing
  // one.
  bool operator==(const Identity &other) const {
    return device == other.device && inode == other.inode && name == other.name;
  }
};

std::optional<Identity> ofStat(const struct stat &st) {
  if (!S_ISREG(st.st_mode))
    return std::nullopt;
  return Identity{st.st_dev, st.st_ino, {}};
}

std::optional<Identity> identityOf(const std::string &path, int standardFd) {
  struct stat st;
  if (path == "-")
    return ::fstat(standardFd, &st) == 0 ? ofStat(st) : std::nullopt;
  if (::stat(path.c_str(), &st) == 0)
    return ofStat(st);
  // Missing: the file a dangling link would create, or the path itself.
  std::string target = linkTarget(path);
  struct stat directory;
  if (::stat(directoryOf(target).c_str(), &directory) != 0)
    return std::nullopt;
  return Identity{directory.st_dev, directory.st_ino, baseOf(target)};
}

std::string shown(const RoleOfFile &file, const char *standardName) {
  return file.path == "-" ? standardName : file.path;
}

} // namespace

void refuseSameFiles(const std::vector<RoleOfFile> &inputs,
                     const std::vector<RoleOfFile> &outputs) {
  std::vector<std::pair<Identity, const RoleOfFile *>> seen;
  for (const RoleOfFile &input : inputs)
    if (!input.path.empty())
      if (std::optional<Identity> id = identityOf(input.path, STDIN_FILENO))
        seen.emplace_back(*id, &input);
  // Entries of seen below this index are inputs, later ones outputs; the message takes its wording
  // from that.
  std::size_t inputCount = seen.size();
  for (const RoleOfFile &output : outputs) {
    if (output.path.empty())
      continue;
    std::optional<Identity> id = identityOf(output.path, STDOUT_FILENO);
    if (!id)
      continue;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (!(seen[i].first == *id))
        continue;
      const RoleOfFile &other = *seen[i].second;
      bool isInput = i < inputCount;
      throw InputError(shown(output, "<stdout>"), 0,
                       "the " + output.role + " is the same file as the " + other.role + " " +
                           shown(other, isInput ? "<stdin>" : "<stdout>") +
                           (isInput ? "; writing it would destroy what is read"
                                    : "; one would replace the other"));
    }
    seen.emplace_back(*id, &output);
  }
}

} // namespace vmr::graphio
