// Compression: which compressed stream an input is, told by its first bytes
// (the magic numbers of gzip, bzip2, xz and zstd), never by its name.
#ifndef VEMORA_GRAPHIO_COMPRESSION_H
#define VEMORA_GRAPHIO_COMPRESSION_H

#include <cstddef>
#include <string_view>

namespace vmr::graphio {

enum class Compression { None, Gzip, Bzip2, Xz, Zstd };

// The bytes compressionOf needs to decide; fewer only at the end of an input.
constexpr std::size_t compressionMagicBytes = 6;

// The compression whose magic number head starts with, None for any other
// bytes (a plain file, or one shorter than every magic number).
Compression compressionOf(std::string_view head);

// "gzip", "bzip2", "xz", "zstd" ("" for None), as messages name them.
const char *compressionName(Compression compression);

} // namespace vmr::graphio

#endif
