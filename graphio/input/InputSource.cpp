#include "graphio/input/InputSource.h"

#include "graphio/Errors.h"
#include "graphio/input/ContentBound.h"
#include "graphio/input/Decoder.h"
#include "graphio/input/DecompressionThread.h"
#include "graphio/input/ReadProgress.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmr::graphio {

namespace {

// The first read of an input: what tells its compression, and the whole of a
// small file.
constexpr std::size_t firstReadBytes = std::size_t(64) << 10;

} // namespace

InputSource::InputSource(const std::string &path, ReadProgress *progress, DecompressionPlace place)
    : progress(progress) {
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
  try {
    struct stat st;
    if (::fstat(fd, &st) == 0) {
      if (S_ISDIR(st.st_mode))
        throw InputError(name, 0, "is a directory");
      regular = S_ISREG(st.st_mode);
      if (regular)
        size = static_cast<std::uint64_t>(st.st_size);
      watch = FileWatch(fd);
    }
    if (progress != nullptr)
      progress->setTotal(size);
    // The first bytes tell the compression; a pipe may give them in pieces.
    // A small regular file comes whole, in a buffer of its size.
    std::string start(regular ? static_cast<std::size_t>(std::clamp<std::uint64_t>(
                                    size + 1, compressionMagicBytes, firstReadBytes))
                              : firstReadBytes,
                      '\0');
    std::size_t got = 0;
    while (got < compressionMagicBytes) {
      std::size_t n = readStored(&start[got], start.size() - got);
      if (n == 0)
        break;
      got += n;
    }
    start.resize(got);
    kind = compressionOf(start);
    if (kind == Compression::None) {
      peeked = std::move(start);
    } else {
      // Held whole when the file has ended with this read (a read of no
      // bytes, which also checks that it did not change).
      bool whole = false;
      if (place == DecompressionPlace::BySize && regular && done == size) {
        char more;
        whole = readStored(&more, 1) == 0;
        if (!whole)
          start.push_back(more);
      }
      if (whole) {
        decoder = makeDecoder(kind, name);
        stored = std::move(start);
      } else {
        decompression = std::make_unique<DecompressionThread>(
            fd, std::move(start), makeDecoder(kind, name), name, watch, done);
      }
    }
  } catch (...) {
    if (ownsFd)
      ::close(fd);
    throw;
  }
}

InputSource::~InputSource() {
  decompression.reset(); // the thread reads fd until it is stopped
  if (ownsFd)
    ::close(fd);
}

std::size_t InputSource::readStored(char *buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) {
      done += static_cast<std::uint64_t>(n);
      if (n == 0 && capacity > 0)
        watch.atEnd(fd, done, name);
      if (progress != nullptr)
        progress->bytesRead(done);
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR)
      throw InputError(name, 0, std::string("read failed: ") + std::strerror(errno));
  }
}

std::size_t InputSource::decodeStored(char *buffer, std::size_t capacity) {
  while (!storedDecoded && capacity > 0) {
    Decoder::Step step = decoder->decodeSome(stored.data() + storedAt, stored.size() - storedAt,
                                             buffer, capacity, true);
    storedAt += step.consumed;
    storedDecoded = step.finished;
    if (step.produced > 0)
      return step.produced;
  }
  return 0;
}

std::size_t InputSource::readContent(char *buffer, std::size_t capacity) {
  if (decoder)
    return decodeStored(buffer, capacity);
  if (!decompression)
    return readStored(buffer, capacity);
  if (currentAt == current.size) {
    decompression->giveBack(std::move(current.bytes));
    current = Block();
    currentAt = 0;
    if (!decompression->next(current))
      return 0;
    if (progress != nullptr)
      progress->bytesRead(current.inputDone);
  }
  std::size_t n = std::min(capacity, current.size - currentAt);
  std::memcpy(buffer, current.bytes.get() + currentAt, n);
  currentAt += n;
  return n;
}

std::string_view InputSource::peek(std::size_t want) {
  if (peekedAt > 0) {
    peeked.erase(0, peekedAt);
    peekedAt = 0;
  }
  while (peeked.size() < want) {
    std::size_t at = peeked.size();
    peeked.resize(want);
    std::size_t n = readContent(&peeked[at], want - at);
    peeked.resize(at + n);
    if (n == 0)
      break;
  }
  return std::string_view(peeked).substr(0, want);
}

std::size_t InputSource::read(char *buffer, std::size_t capacity) {
  if (peekedAt < peeked.size()) {
    std::size_t n = std::min(capacity, peeked.size() - peekedAt);
    std::memcpy(buffer, peeked.data() + peekedAt, n);
    peekedAt += n;
    if (peekedAt == peeked.size()) {
      peeked = std::string();
      peekedAt = 0;
    }
    return n;
  }
  return readContent(buffer, capacity);
}

namespace {

// XML in UTF-16 or UTF-32 holds NUL bytes; no other text does. It is told by
// a byte-order mark or, without one, by "<?" spelled in two- or four-byte
// units, the way XML readers detect an encoding.
bool wideText(std::string_view head) {
  static constexpr std::string_view starts[] = {
      std::string_view("\xFE\xFF", 2),     std::string_view("\xFF\xFE", 2),
      std::string_view("\0<\0?", 4),       std::string_view("<\0?\0", 4),
      std::string_view("\0\0\xFE\xFF", 4), std::string_view("\0\0\0<", 4),
      std::string_view("<\0\0\0", 4)};
  for (std::string_view start : starts)
    if (head.substr(0, start.size()) == start)
      return true;
  return false;
}

} // namespace

std::uint64_t InputSource::storedSoFar() const {
  return decompression ? std::max(size, current.inputDone) : done;
}

void InputSource::readAll(std::string &out) {
  constexpr std::size_t block = std::size_t(1) << 20;
  const std::size_t start = out.size();
  const ContentBound bound(kind, regular, name);
  const bool text = !wideText(peek(4));
  if (kind == Compression::None && size > done)
    out.reserve(out.size() + peeked.size() - peekedAt + static_cast<std::size_t>(size - done));
  for (;;) {
    const std::size_t at = out.size();
    const std::uint64_t taken = at - start;
    const std::uint64_t limit = bound.limit(storedSoFar());
    std::size_t n = 0;
    if (taken < limit) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(block, limit - taken));
      out.resize(at + want);
      n = read(&out[at], want);
      out.resize(at + n);
    } else {
      // At the bound one byte, read aside, tells whether the content goes
      // on, so that the buffer never grows beyond the bound: its growth
      // would double it (16 GiB of memory for the 8 GiB a pipe may give).
      // A compressed input's bound may have grown with what it took.
      char next;
      n = read(&next, 1);
      if (n > 0 && taken + 1 > bound.limit(storedSoFar()))
        bound.refuse(storedSoFar());
      out.append(&next, n);
    }
    if (n == 0)
      return;
    // A NUL byte ends the read at once: binary data (/dev/zero, /dev/urandom,
    // an image) is refused in its first block, never read to its end.
    if (text) {
      if (const void *nul = std::memchr(out.data() + at, '\0', n)) {
        std::size_t where = static_cast<const char *>(nul) - out.data();
        std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                   out.begin() + static_cast<std::ptrdiff_t>(start),
                                   out.begin() + static_cast<std::ptrdiff_t>(where), '\n'));
        throw InputError(name, line, "NUL byte in a line (is this a binary file?)");
      }
    }
  }
}

void InputSource::throwDecompressionFailure(std::uint64_t lookAhead) {
  if (decoder) {
    std::unique_ptr<char[]> dropped(new char[firstReadBytes]);
    for (std::uint64_t n = 0; n < lookAhead;) {
      std::size_t got = decodeStored(dropped.get(), firstReadBytes);
      if (got == 0)
        return;
      n += got;
    }
    return;
  }
  if (!decompression || !regular)
    return;
  for (std::uint64_t dropped = 0; dropped < lookAhead; dropped += current.size) {
    decompression->giveBack(std::move(current.bytes));
    if (!decompression->next(current))
      return;
  }
}

} // namespace vmr::graphio
