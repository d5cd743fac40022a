/*
 * Reads an optional size from the environment once, at construction, and derives the bound anew
 * from the compressed bytes taken each time limit() is called. refuse() asks limit() with the same
 * count, so its message shows the bound that applied.
 */
#include "graphio/input/ContentBound.h"

#include "graphio/Errors.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vmr::graphio {

namespace {

// The largest value stands for no bound, so a caller can compare against it like any other limit.
constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

// "123", "64M", "2G" (binary multiples) or "unlimited"; nothing for any other text.
std::optional<std::uint64_t> parseSize(const std::string &text) {
  if (text == "unlimited")
    return unbounded;
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Tested before multiplying, so that value * 10 plus a digit of up to 9 cannot wrap around.
    if (value > (unbounded - 9) / 10)
      return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  // Refuses a text without leading digits, such as "M", and a size of zero.
  if (i == 0 || value == 0)
    return std::nullopt;
  if (i == text.size())
    return value;
  // Exactly one character may follow the digits, so "64MB" is refused.
  if (i + 1 != text.size())
    return std::nullopt;
  int shift = 0;
  switch (text[i]) {
  case 'K':
    shift = 10;
    break;
  case 'M':
    shift = 20;
    break;
  case 'G':
    shift = 30;
    break;
  case 'T':
    shift = 40;
    break;
  default:
    return std::nullopt;
  }
  // Refuses what the shift would push out of 64 bits: with T, the largest number accepted is
  // 16777215.
  if (value > (unbounded >> shift))
    return std::nullopt;
  return value << shift;
}

} // namespace

std::string describeSize(std::uint64_t bytes) {
  static const char *const units[] = {"KiB", "MiB", "GiB", "TiB"};
  if (bytes < 1024)
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  int unit = 0;
  double value = static_cast<double>(bytes) / 1024;
  // Stops at TiB, the last unit, so 2^50 bytes show as "1024 TiB".
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  // Whole values drop the decimal: 1572864 bytes become 1536 KiB, then 1.5, shown as "1.5 MiB",
  // while 2097152 show as "2 MiB".
  if (value == static_cast<double>(static_cast<std::uint64_t>(value)))
    std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
  else
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
  return text;
}

ContentBound::ContentBound(Compression kind, bool regular, const std::string &file)
    : kind(kind), regular(regular), file(file) {
  if (const char *set = std::getenv(contentBoundVariable)) {
    // A variable set to an empty text has no digits and is refused, not treated as unset.
    fromEnvironment = parseSize(set);
    if (!fromEnvironment)
      throw InputError(file, 0,
                       std::string(contentBoundVariable) + "='" + printable(set) +
                           "' is not a size: give bytes, a number followed by K, M, G or T, "
                           "or 'unlimited'");
  }
}

std::uint64_t ContentBound::limit(std::uint64_t compressedBytes) const {
  // Comes before the environment's value, which therefore never limits a plain regular file.
  if (kind == Compression::None && regular)
    return unbounded;
  if (fromEnvironment)
    return *fromEnvironment;
  if (kind == Compression::None)
    return contentBoundCeiling;
  // Dividing the ceiling instead of multiplying first avoids overflow; above 42949672 compressed
  // bytes the ceiling applies.
  std::uint64_t grown = compressedBytes > contentBoundCeiling / contentExpansionFactor
                            ? contentBoundCeiling
                            : compressedBytes * contentExpansionFactor;
  // 100000 compressed bytes give 20000000, raised to the floor of 67108864; 1000000 give
  // 200000000, which stands.
  return std::min(std::max(grown, contentBoundFloor), contentBoundCeiling);
}

void ContentBound::refuse(std::uint64_t compressedBytes) const {
  std::string bound = describeSize(limit(compressedBytes));
  std::string why;
  // The cases follow the order in limit(), so the reason given belongs to the bound shown.
  if (fromEnvironment)
    why = "the bound " + std::string(contentBoundVariable) + " sets";
  else if (kind == Compression::None)
    why = "the bound for an input whose size is not known in advance";
  else
    why = "the bound for " + describeSize(compressedBytes) + " of " + compressionName(kind) + " (" +
          std::to_string(contentExpansionFactor) + " times that, at least " +
          describeSize(contentBoundFloor) + ", at most " + describeSize(contentBoundCeiling) + ")";
  bool plain = kind == Compression::None;
  std::string what =
      plain ? std::string("the input") : compressionName(kind) + std::string(" content");
  std::string likely = plain ? "an endless stream" : "a decompression bomb";
  throw InputError(file, 0,
                   what + " goes on beyond " + bound + ", " + why + ": " + likely +
                       ", or a graph too large to be read whole; set " + contentBoundVariable +
                       " to a larger size (as 16G) or to 'unlimited' to read it anyway");
}

} // namespace vmr::graphio
