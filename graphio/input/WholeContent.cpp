/*
 * Reads an input to its end in blocks of 1 MiB, straight into the caller's string, and tests each
 * block as it arrives, so that a refusal comes before the next is read. The first bytes decide
 * once whether NUL bytes are searched for. A compressed input is also held to a bound that grows
 * with the compressed bytes consumed. Text already in the string counts toward neither test.
 */
#include "graphio/input/WholeContent.h"

#include "graphio/Errors.h"

#include <algorithm>
#include <cstring>

namespace vmr::graphio {

namespace {

// Text in UTF-16 or UTF-32: a byte-order mark, or XML's '<' beside a NUL.
bool wideText(const std::string &head) {
  if (head.size() < 2)
    return false;
  const unsigned char a = static_cast<unsigned char>(head[0]),
                      b = static_cast<unsigned char>(head[1]);
  // Without a byte-order mark, 3C 00 is how little-endian UTF-16 or UTF-32 starts, 00 3C
  // big-endian UTF-16, and 00 00 00 3C big-endian UTF-32.
  return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || (a == '<' && b == 0) ||
         (a == 0 && (b == '<' || (head.size() >= 4 && head[2] == 0 && head[3] == '<')));
}

std::string mebibytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

void readWholeContent(InputSource &input, std::string &out) {
  constexpr std::size_t block = std::size_t(1) << 20;
  const std::size_t start = out.size();
  const bool compressed = input.compression() != Compression::None;
  if (!compressed && input.knownSize() > 0)
    out.reserve(out.size() + static_cast<std::size_t>(input.knownSize()));
  bool checkNul = true, first = true;
  for (;;) {
    const std::size_t at = out.size();
    out.resize(at + block);
    const std::size_t n = input.read(&out[at], block);
    // Cuts off the zero bytes resize added beyond the n read; left in, they would become content.
    out.resize(at + n);
    if (n == 0)
      return;
    if (first) {
      checkNul = !wideText(out.substr(start, 4));
      first = false;
    }
    if (checkNul) {
      const void *nul = std::memchr(out.data() + at, '\0', n);
      if (nul != nullptr) {
        const char *where = static_cast<const char *>(nul);
        const std::size_t line =
            1 + static_cast<std::size_t>(
                    std::count(static_cast<const char *>(out.data() + start), where, '\n'));
        throw InputError(input.displayName(), line, "NUL byte in a line (is this a binary file?)");
      }
    }
    if (compressed) {
      // After 1 MiB of compressed bytes, for example, the bound is 64 + 1024 = 1088 MiB.
      const std::uint64_t bound = wholeContentFloor + wholeContentRatio * input.storedBytesRead();
      if (out.size() - start > bound)
        throw InputError(input.displayName(), 0,
                         "decompresses to more than " + mebibytes(bound) +
                             " (64 MiB + 1024 times "
                             "the " +
                             std::to_string(input.storedBytesRead()) +
                             " compressed bytes read), far more than a compressed graph file "
                             "holds; decompress it first if it is one");
    }
  }
}

} // namespace vmr::graphio
