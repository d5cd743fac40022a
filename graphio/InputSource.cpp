/*
 * Opens a path or takes descriptor 0, then hands out its bytes through read(), which readAll()
 * repeats until the end. A running byte count feeds the progress object and readAll()'s size
 * estimate. Failures to open or read are thrown as InputError.
 */
#include "InputSource.h"

#include "Errors.h"
#include "ReadProgress.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmr::graphio {

InputSource::InputSource(const std::string &path, ReadProgress *progress) : progress(progress) {
  if (path == "-") {
    name = "<stdin>";
    fd = 0;
  } else {
    name = path;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      throw InputError(name, 0, std::string("cannot open: ") + std::strerror(errno));
    ownsFd = true;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // A constructor that throws gets no destructor call, so the descriptor is closed here by
      // hand.
      if (ownsFd)
        ::close(fd);
      throw InputError(name, 0, "is a directory");
    }
    if (S_ISREG(st.st_mode))
      size = static_cast<std::uint64_t>(st.st_size);
  }
  if (progress != nullptr)
    progress->setTotal(size);
}

InputSource::~InputSource() {
  if (ownsFd)
    ::close(fd);
}

std::size_t InputSource::read(char *buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) {
      done += static_cast<std::uint64_t>(n);
      if (progress != nullptr)
        progress->bytesRead(done);
      return static_cast<std::size_t>(n);
    }
    // A signal may interrupt the call before any byte arrives; that is retried, not reported.
    if (errno != EINTR)
      throw InputError(name, 0, std::string("read failed: ") + std::strerror(errno));
  }
}

void InputSource::readAll(std::string &out) {
  constexpr std::size_t block = std::size_t(1) << 20;
  if (size > done)
    out.reserve(out.size() + static_cast<std::size_t>(size - done));
  // The known size only guides the reservation; the loop ends on a read of 0, so input of unknown
  // size is read whole too.
  for (;;) {
    std::size_t at = out.size();
    out.resize(at + block);
    std::size_t n = read(&out[at], block);
    out.resize(at + n);
    if (n == 0)
      return;
  }
}

} // namespace vmr::graphio
