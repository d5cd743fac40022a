#include "graphio/input/Decoder.h"

#include "graphio/Errors.h"

#include <stdexcept>

namespace vmr::graphio {

void Decoder::corrupt(const std::string &reason) const {
  throw InputError(file, 0,
                   std::string("corrupt ") + compressionName(compression) + " data: " + reason);
}

void Decoder::truncated() const {
  throw InputError(file, 0,
                   std::string("truncated ") + compressionName(compression) +
                       " data: the input ends inside the compressed stream");
}

std::unique_ptr<Decoder> makeDecoder(Compression compression, const std::string &file) {
  switch (compression) {
  case Compression::Gzip:
    return makeGzipDecoder(file);
  case Compression::Bzip2:
    return makeBzip2Decoder(file);
  case Compression::Xz:
    return makeXzDecoder(file);
  case Compression::Zstd:
    return makeZstdDecoder(file);
  case Compression::None:
    break;
  }
  throw std::invalid_argument("makeDecoder: uncompressed input has no decoder");
}

} // namespace vmr::graphio
