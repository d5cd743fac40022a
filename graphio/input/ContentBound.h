// ContentBound: how much content an input may give when it is read whole
// into memory (InputSource::readAll, below every reader that parses a file
// at once), so that a small compressed file made to expand without end (a
// decompression bomb), or an endless stream, is refused with a message
// instead of filling memory.
//
// Real graph files expand far less than a bomb. GML, GraphML, GEXF, Pajek
// and edge lists of random, lattice and grid graphs written by networkx
// expand 3 to 67 times under gzip -9, bzip2 -9, xz -9e and zstd -19 or
// --ultra -22 (xz of a lattice in GML the most; edge lists 3 to 23), while a
// stream of zeros expands a thousand times under gzip and a million times or
// more under bzip2, xz and zstd. The rule leaves real files three times the
// room they were seen to need:
//   - a plain regular file is read as it is, whatever its size;
//   - a compressed input of C bytes (as stored; for a pipe, the bytes taken
//     so far) may give max(200 x C, 64 MiB) of content, and never more than
//     8 GiB;
//   - a plain input whose size is not known in advance (a pipe, a device)
//     may give 8 GiB.
// The environment variable VEMORA_DECOMPRESSED_LIMIT replaces the bound of
// the last two by a size (bytes, or a number followed by K, M, G or T for
// binary multiples) or lifts it ("unlimited").
#ifndef VEMORA_GRAPHIO_CONTENTBOUND_H
#define VEMORA_GRAPHIO_CONTENTBOUND_H

#include "graphio/input/Compression.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vmr::graphio {

constexpr std::uint64_t contentExpansionFactor = 200;
constexpr std::uint64_t contentBoundFloor = std::uint64_t(64) << 20;
constexpr std::uint64_t contentBoundCeiling = std::uint64_t(8) << 30;
constexpr const char *contentBoundVariable = "VEMORA_DECOMPRESSED_LIMIT";

// The bound of one input, as the rule above or the environment sets it.
class ContentBound {
public:
  // For an input compressed as kind (None for a plain one) whose size is
  // known in advance (regular) or not. Reads the environment once; throws
  // InputError naming file when VEMORA_DECOMPRESSED_LIMIT is no size.
  ContentBound(Compression kind, bool regular, const std::string &file);

  // The most content allowed after compressedBytes of the input as stored
  // were taken; UINT64_MAX when nothing bounds it.
  std::uint64_t limit(std::uint64_t compressedBytes) const;
  // Throws the InputError that refuses content beyond limit(compressedBytes).
  [[noreturn]] void refuse(std::uint64_t compressedBytes) const;

private:
  Compression kind;
  bool regular;
  std::string file;
  std::optional<std::uint64_t> fromEnvironment; // UINT64_MAX for "unlimited"
};

// A size as messages show it: "64 MiB", "8 GiB", "1.5 MiB", "785 bytes".
std::string describeSize(std::uint64_t bytes);

} // namespace vmr::graphio

#endif
