// Encoder: compresses an output as it is written, in the codec its name
// asks for (the suffixes the readers know: .gz gzip, .bz2 bzip2, .xz xz,
// .zst zstd), so that every compressed file the program writes reads back
// through graphio/input/. Each writes one stream with the codec's usual
// level and integrity check (gzip 6 with its CRC-32, bzip2 9, xz 6 with
// CRC-64, zstd 3 with a content checksum).
#ifndef VEMORA_GRAPHIO_ENCODER_H
#define VEMORA_GRAPHIO_ENCODER_H

#include "graphio/input/Compression.h"

#include <memory>
#include <string>
#include <string_view>

namespace vmr::graphio {

class Encoder {
public:
  virtual ~Encoder() = default;
  // Appends to out the compressed form of in, as far as the codec has it.
  virtual void encode(std::string_view in, std::string &out) = 0;
  // Appends the rest of the stream; nothing may be encoded afterwards.
  virtual void finish(std::string &out) = 0;
};

// The codec the name's last suffix names (case-insensitive), None otherwise.
Compression compressionOfName(const std::string &path);

// An encoder for codec (not None); throws std::bad_alloc when the library
// cannot set one up.
std::unique_ptr<Encoder> makeEncoder(Compression codec);

} // namespace vmr::graphio

#endif
