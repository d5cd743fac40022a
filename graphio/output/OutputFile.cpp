#include "graphio/output/OutputFile.h"

#include "graphio/Errors.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmr::graphio {

namespace {

// The temporary file a signal handler must remove; a fixed array so that the
// handler touches nothing but async-signal-safe state.
char pendingTemporary[PATH_MAX + 1];
volatile std::sig_atomic_t hasPendingTemporary = 0;

extern "C" void removeTemporaryAndDie(int signal) {
  if (hasPendingTemporary)
    ::unlink(pendingTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void watchTemporary(const std::string &path) {
  if (path.size() > PATH_MAX)
    return;
  std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
  hasPendingTemporary = 1;
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    std::signal(s, removeTemporaryAndDie);
}

void forgetTemporary() {
  hasPendingTemporary = 0;
}

std::string directoryOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void OutputFile::fail(const std::string &what, int error) {
  discard();
  throw OutputError(name + ": " + what + ": " + std::strerror(error));
}

OutputFile::OutputFile(const std::string &path) : name(path), target(path) {
  if (path == "-") {
    name = "<stdout>";
    fd = STDOUT_FILENO;
    return;
  }
  if (path.empty())
    throw OutputError("an empty output file name");
  struct stat st;
  bool exists = ::stat(path.c_str(), &st) == 0;
  mode_t mode;
  if (exists) {
    if (S_ISDIR(st.st_mode))
      throw OutputError(name + ": is a directory");
    if (!S_ISREG(st.st_mode)) {
      fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0)
        fail("cannot open", errno);
      ownsFd = true;
      return;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
      target = resolved;
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  temporary = directoryOf(target) + "/." + baseOf(target) + ".vemora-XXXXXX";
  fd = ::mkostemp(&temporary[0], O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    temporary.clear();
    fail("cannot create a file in " + directoryOf(target), error);
  }
  ownsFd = true;
  watchTemporary(temporary);
  if (::fchmod(fd, mode) != 0)
    fail("cannot set the permissions", errno);
}

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::discard() {
  if (ownsFd && fd >= 0)
    ::close(fd);
  fd = -1;
  ownsFd = false;
  if (!temporary.empty() && !committed) {
    ::unlink(temporary.c_str());
    forgetTemporary();
  }
  temporary.clear();
}

void OutputFile::deliver(std::string_view bytes) {
  if (fd < 0)
    throw OutputError(name + ": already closed");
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

void OutputFile::commit() {
  flush();
  if (ownsFd) {
    int closing = fd;
    fd = -1;
    ownsFd = false;
    // close() reports errors of delayed writes (full disks on NFS, quotas).
    if (::close(closing) != 0)
      fail("close failed", errno);
  }
  if (!temporary.empty()) {
    if (::rename(temporary.c_str(), target.c_str()) != 0)
      fail("cannot replace the file", errno);
    forgetTemporary();
    temporary.clear();
  }
  committed = true;
}

} // namespace vmr::graphio
