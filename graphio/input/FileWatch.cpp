/*
 * Compares a regular file's size and modification time at opening with those at the end of the
 * read.
 */
#include "graphio/input/FileWatch.h"

#include "graphio/Errors.h"

#include <sys/stat.h>

namespace vmr::graphio {

namespace {

bool same(const timespec &a, const timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FileWatch::FileWatch(int fd) {
  struct stat st;
  // Leaves regular false, which turns atEnd into a no-op.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return;
  regular = true;
  size = static_cast<std::uint64_t>(st.st_size);
  modified = st.st_mtim;
}

void FileWatch::atEnd(int fd, std::uint64_t bytesRead, const std::string &file) const {
  if (!regular)
    return;
  struct stat st;
  if (::fstat(fd, &st) != 0)
    return;
  std::uint64_t now = static_cast<std::uint64_t>(st.st_size);
  // Two tests, for two moments: a file of 100 bytes that grows early gives 120 read; one that
  // grows after the last read shows only in now.
  if (bytesRead != size || now != size)
    throw InputError(file, 0,
                     "the file changed while it was read: " + std::to_string(size) +
                         " bytes when opened, " + std::to_string(bytesRead) + " read, " +
                         std::to_string(now) + " now");
  // Catches a rewrite that kept the size.
  if (!same(st.st_mtim, modified))
    throw InputError(file, 0, "the file changed while it was read: it was written to");
}

} // namespace vmr::graphio
