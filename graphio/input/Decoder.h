// Decoder: one codec's streaming decompressor. It takes the compressed bytes
// in pieces of any size and gives the decompressed bytes into buffers of any
// size, holding no more than its codec's own state (a window, a block).
//
// Concatenated streams (gzip members as pigz and bgzip write them, bzip2
// streams as pbzip2 writes them, xz streams, zstd frames) decompress as one.
// Bytes after the end of a stream that do not start another one are corrupt
// data, not silently dropped.
//
// Every fault is an InputError naming the file at line 0: "corrupt gzip data:
// REASON", "truncated gzip data: ..." when the input ends inside a stream.
#ifndef VEMORA_GRAPHIO_DECODER_H
#define VEMORA_GRAPHIO_DECODER_H

#include "graphio/input/Compression.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vmr::graphio {

class Decoder {
public:
  struct Step {
    std::size_t consumed = 0; // compressed bytes taken from the input
    std::size_t produced = 0; // decompressed bytes written to the output
    bool finished = false;    // the input has ended, and so has the last stream
  };

  virtual ~Decoder() = default;

  // Decompresses from in into out as far as either goes. inputEnded says
  // that no compressed bytes follow in's. Throws InputError for corrupt data,
  // and for a stream the input ends inside of, once nothing more comes out.
  virtual Step decode(const char *in, std::size_t inSize, char *out, std::size_t outSize,
                      bool inputEnded) = 0;

  // decode(), refusing a codec that takes nothing and gives nothing while it
  // has input (or the input has ended) and room: called again it would loop
  // for ever, as its data cannot be decoded. outSize must not be 0.
  Step decodeSome(const char *in, std::size_t inSize, char *out, std::size_t outSize,
                  bool inputEnded);

  Compression kind() const { return compression; }

protected:
  explicit Decoder(std::string file, Compression compression)
      : file(std::move(file)), compression(compression) {}
  [[noreturn]] void corrupt(const std::string &reason) const;
  [[noreturn]] void truncated() const;

  std::string file;
  Compression compression;
};

// A decoder for compression (not None) reading the file named file in
// messages. Throws InputError when the codec cannot be set up.
std::unique_ptr<Decoder> makeDecoder(Compression compression, const std::string &file);

// One per codec, in GzipDecoder.cpp, Bzip2Decoder.cpp, XzDecoder.cpp and
// ZstdDecoder.cpp.
std::unique_ptr<Decoder> makeGzipDecoder(const std::string &file);
std::unique_ptr<Decoder> makeBzip2Decoder(const std::string &file);
std::unique_ptr<Decoder> makeXzDecoder(const std::string &file);
std::unique_ptr<Decoder> makeZstdDecoder(const std::string &file);

} // namespace vmr::graphio

#endif
