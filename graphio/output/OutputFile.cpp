/*
 * Writes an output so that a regular file is replaced only once its new content is complete. Bytes
 * go through the optional encoder into a temporary file beside the target, and commit() closes it
 * and renames it over the target. Standard output, devices and pipes have no temporary and are
 * written directly. Without a successful commit(), the destructor or a failure removes the
 * temporary and leaves the target as it was.
 */
#include "graphio/output/OutputFile.h"

#include "graphio/Errors.h"
#include "graphio/output/LinkTarget.h"
#include "graphio/output/PendingFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmr::graphio {

// The error number comes in by value, so the system calls in discard() cannot change it. The
// cleanup is needed here because a throwing constructor never reaches the destructor.
void OutputFile::fail(const std::string &what, int error) {
  discard();
  throw OutputError(name + ": " + what + ": " + std::strerror(error));
}

OutputFile::OutputFile(const std::string &path, bool sync) : name(path), target(path), sync(sync) {
  if (path == "-") {
    name = "<stdout>";
    fd = STDOUT_FILENO;
    return;
  }
  if (path.empty())
    throw OutputError("an empty output file name");
  if (Compression codec = compressionOfName(path); codec != Compression::None)
    encoder = makeEncoder(codec);
  target = linkTarget(path);
  struct stat st;
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      throw OutputError(name + ": is a directory");
    if (!S_ISREG(st.st_mode)) {
      // A rename would put a regular file in place of the device or pipe, so it is opened itself.
      fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0)
        fail("cannot open", errno);
      ownsFd = true;
      return;
    }
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, hence the second call to restore it. A mask of 022
    // gives a new file mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Placed in the target's own directory because rename() cannot cross file systems.
  temporary = directoryOf(target) + "/." + baseOf(target) + ".vemora-XXXXXX";
  fd = pending::createTemporary(temporary, O_CLOEXEC, pendingSlot);
  if (fd < 0) {
    int error = errno;
    // No file was created, so discard() must find no name to unlink.
    temporary.clear();
    fail("cannot create a file in " + directoryOf(target), error);
  }
  ownsFd = true;
  if (::fchmod(fd, mode) != 0)
    fail("cannot set the permissions", errno);
}

OutputFile::~OutputFile() {
  discard();
}

// Harmless to repeat, as each handle is reset once dealt with.
void OutputFile::discard() {
  if (ownsFd && fd >= 0)
    ::close(fd);
  fd = -1;
  ownsFd = false;
  if (!temporary.empty() && !committed)
    ::unlink(temporary.c_str());
  pending::release(pendingSlot);
  pendingSlot = -1;
  temporary.clear();
}

void OutputFile::writeAll(std::string_view bytes) {
  const char *p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail("write failed", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void OutputFile::deliver(std::string_view bytes) {
  if (fd < 0)
    throw OutputError(name + ": already closed");
  if (!encoder) {
    writeAll(bytes);
    return;
  }
  encoder->encode(bytes, encoded);
  writeAll(encoded);
  encoded.clear();
}

void OutputFile::commit() {
  flush();
  if (encoder) {
    encoder->finish(encoded);
    writeAll(encoded);
    encoded.clear();
  }
  if (ownsFd) {
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (sync && !temporary.empty() && ::fsync(fd) != 0)
      fail("cannot flush to disk", errno);
    int closing = fd;
    // Forgotten before closing, so that a failing close() does not make discard() close the same
    // number again.
    fd = -1;
    ownsFd = false;
    // close() reports errors of delayed writes (full disks on NFS, quotas).
    if (::close(closing) != 0)
      fail("close failed", errno);
  }
  if (!temporary.empty()) {
    if (::rename(temporary.c_str(), target.c_str()) != 0)
      fail("cannot replace the file", errno);
    pending::release(pendingSlot);
    pendingSlot = -1;
    temporary.clear();
    // The rename is durable once the directory is; a file system that
    // cannot flush a directory (EINVAL) makes it durable by itself.
    if (sync) {
      int directory = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (directory >= 0) {
        int result = ::fsync(directory);
        int error = errno;
        ::close(directory);
        if (result != 0 && error != EINVAL)
          fail("cannot flush its directory to disk", error);
      }
    }
  }
  committed = true;
}

} // namespace vmr::graphio
