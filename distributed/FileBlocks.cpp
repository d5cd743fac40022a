/*
 * Cuts a file into blocks at line starts and tokenises a block on several threads. A cut depends
 * only on the file, the data start and the block size, so processes find the same cuts without
 * exchanging anything. Reading a block copies its bytes into one string, splits that at line ends
 * into pieces, and tokenises the pieces independently.
 */
#include "distributed/FileBlocks.h"

#include "graphio/Errors.h"
#include "graphio/graph/LoadedGraph.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vmr::distributed {

namespace {

bool isLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// The first line start at or after at (a line starts after LF, CRLF or a
// lone CR), scanning from at - 1 for at most limits::maxLineBytes + 2
// bytes; where the scan gives up, the line is too long and the cut falls
// inside it.
std::uint64_t lineStartFrom(const RangeFile &file, std::uint64_t at) {
  constexpr std::uint64_t piece = std::uint64_t(1) << 16;
  const std::uint64_t giveUp = std::min(file.size(), at + graphio::limits::maxLineBytes + 1);
  // Starting at at - 1 lets a line that begins exactly at at count: in "ab\ncd" with at 3, the LF
  // at 2 gives 3. at must therefore be at least 1; block 0 never comes here.
  for (std::uint64_t from = at - 1; from < giveUp; from += piece) {
    // The extra byte overlaps the next piece, so a CR ending this piece is looked at again there
    // together with its successor.
    const std::string bytes = file.read(from, piece + 1);
    for (std::size_t i = 0; i < bytes.size() && from + i < giveUp; ++i) {
      if (!isLineEnd(bytes[i]))
        continue;
      if (bytes[i] == '\r' && i + 1 == bytes.size() && from + i + 1 < file.size())
        break; // the next piece tells whether an LF follows
      std::uint64_t next = from + i + 1;
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        ++next;
      return next;
    }
  }
  return giveUp;
}

} // namespace

RangeFile::RangeFile(const std::string &name) : path(name) {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0)
    fail("cannot open");
  bytes = static_cast<std::uint64_t>(st.st_size);
}

RangeFile::~RangeFile() {
  if (fd >= 0)
    ::close(fd);
}

std::string RangeFile::read(std::uint64_t at, std::uint64_t count) const {
  count = at >= bytes ? 0 : std::min(count, bytes - at);
  std::string out(count, '\0');
  for (std::uint64_t done = 0; done < count;) {
    // pread may return fewer bytes than asked for, so the loop goes on from done; 0 before count
    // is reached means the file has shrunk since it was opened.
    const ssize_t n = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      fail(n < 0 ? "read failed" : "the file became shorter while read");
    done += static_cast<std::uint64_t>(n);
  }
  return out;
}

void RangeFile::fail(const char *what) const {
  const int error = errno;
  throw graphio::InputError(
      path, 0, std::string(what) + (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
}

std::uint64_t FileBlocks::first(const RangeFile &file, std::uint64_t j) const {
  return j == 0 ? start : std::min(end, lineStartFrom(file, start + j * step));
}

std::uint64_t FileBlocks::last(const RangeFile &file, std::uint64_t j) const {
  // A line longer than a block leaves empty blocks: with start 0, step 4 and "abcdefghij\nk",
  // blocks 1 and 2 both start at 11, so block 1 is [11, 11) and block 2 holds "k".
  return j + 1 >= count() ? end : std::max(first(file, j), first(file, j + 1));
}

void readBlock(const RangeFile &file, std::uint64_t first, std::uint64_t last,
               graphio::Delimiter delimiter, const graphio::edgelist::LineRules &rules,
               bool weights, int threads, TokenizedBlock &out) {
  constexpr std::size_t pieceBytes = std::size_t(256) << 10;
  out.pieces.clear();
  out.text = file.read(first, last - first);
  const std::string &text = out.text;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t stop = std::min(text.size(), from + pieceBytes);
    while (stop < text.size() && !isLineEnd(text[stop - 1]))
      ++stop;
    // A CRLF must not be split, or the next piece would begin with the LF and see an extra empty
    // line.
    if (stop < text.size() && text[stop - 1] == '\r' && text[stop] == '\n')
      ++stop;
    graphio::EdgeListBlock &piece = out.pieces.emplace_back();
    piece.begin = text.data() + from;
    piece.end = text.data() + stop;
    from = stop;
  }
  const long count = static_cast<long>(out.pieces.size());
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) if (count > 1)
  for (long k = 0; k < count; ++k)
    graphio::tokenize(out.pieces[static_cast<std::size_t>(k)], delimiter, rules, weights);
}

std::uint64_t countLines(std::string_view text) {
  std::uint64_t lines = 0;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // In a CRLF only the LF counts: "a\r\nb" gives one line at the LF and one for the unfinished
    // "b", 2 in all.
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
      inLine = false;
    } else if (c != '\r') {
      inLine = true;
    }
  }
  return lines + (inLine ? 1 : 0);
}

} // namespace vmr::distributed
