/*
 * Holds what the codecs share: the wording of their faults, the check that a decoder moves on, and
 * the choice of codec for a compression.
 */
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

Decoder::Step Decoder::decodeSome(const char *in, std::size_t inSize, char *out,
                                  std::size_t outSize, bool inputEnded) {
  const Step step = decode(in, inSize, out, outSize, inputEnded);
  // A step of nothing is fine only when inSize is 0 and more input may come: the caller then reads
  // on. In any other case the next call would get the same arguments and stand still again.
  if (!step.finished && step.consumed == 0 && step.produced == 0 && (inSize > 0 || inputEnded))
    corrupt("the decoder cannot go on");
  return step;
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
  // Outside the switch, so a value that matches no case throws as None does.
  throw std::invalid_argument("makeDecoder: uncompressed input has no decoder");
}

} // namespace vmr::graphio
