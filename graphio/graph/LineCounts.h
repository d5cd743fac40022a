// LineCounts: how the lines of a file read line by line were taken, so that
// every line is accounted for: each is data (an edge, or a node), a header,
// a comment or blank; a line that is none of these is an error and stops the
// read. For each kind skipped, the first line of that kind (1-based, 0 when
// there is none), so that a summary can point at it.
#ifndef VEMORA_GRAPHIO_LINECOUNTS_H
#define VEMORA_GRAPHIO_LINECOUNTS_H

#include <cstdint>

namespace vmr::graphio {

struct LineCounts {
  // Whether the format was read line by line; false leaves the rest zero.
  bool counted = false;
  std::uint64_t data = 0;
  std::uint64_t header = 0;
  std::uint64_t comment = 0;
  std::uint64_t blank = 0;
  std::uint64_t firstHeader = 0;
  std::uint64_t firstComment = 0;
  std::uint64_t firstBlank = 0;

  void addComment(std::uint64_t line) {
    if (comment++ == 0)
      firstComment = line;
  }
  void addBlank(std::uint64_t line) {
    if (blank++ == 0)
      firstBlank = line;
  }
  void addHeader(std::uint64_t line) {
    if (header++ == 0)
      firstHeader = line;
  }
  // Adds the counts of lines that come after these.
  void add(const LineCounts &later) {
    data += later.data;
    firstHeader = header > 0 ? firstHeader : later.firstHeader;
    firstComment = comment > 0 ? firstComment : later.firstComment;
    firstBlank = blank > 0 ? firstBlank : later.firstBlank;
    header += later.header;
    comment += later.comment;
    blank += later.blank;
  }
};

} // namespace vmr::graphio

#endif
