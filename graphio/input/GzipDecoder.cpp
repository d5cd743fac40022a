// The gzip decoder (zlib): members one after the other, as gzip -c a b,
// pigz and bgzip write them, read as one stream.
#include "graphio/input/Decoder.h"

#include <limits>
#include <new>
#include <zlib.h>

namespace vmr::graphio {

namespace {

// Drives one z_stream over all members. inMember tells whether a member is open, and it outlives a
// call, so a member may be spread over any number of pieces.
class GzipDecoder final : public Decoder {
public:
  explicit GzipDecoder(const std::string &file) : Decoder(file, Compression::Gzip) {
    // 15 + 16: the largest window, gzip wrapping only (header and CRC checked).
    int r = inflateInit2(&stream, 15 + 16);
    if (r == Z_MEM_ERROR)
      throw std::bad_alloc();
    if (r != Z_OK)
      corrupt("zlib cannot start");
  }
  ~GzipDecoder() override { inflateEnd(&stream); }

  Step decode(const char *in, std::size_t inSize, char *out, std::size_t outSize,
              bool inputEnded) override {
    // zlib counts in uInt, which may be narrower than size_t. A longer buffer is used in part, and
    // consumed and produced tell the caller how far it went.
    constexpr std::size_t most = std::numeric_limits<uInt>::max();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
    stream.avail_in = static_cast<uInt>(inSize < most ? inSize : most);
    stream.next_out = reinterpret_cast<Bytef *>(out);
    stream.avail_out = static_cast<uInt>(outSize < most ? outSize : most);
    const uInt inGiven = stream.avail_in, outGiven = stream.avail_out;
    while (stream.avail_out > 0) {
      if (!inMember) {
        if (stream.avail_in == 0)
          break;
        // The second byte may not have arrived yet; then the first decides here and inflate checks
        // the rest of the header.
        if (stream.next_in[0] != 0x1F || (stream.avail_in > 1 && stream.next_in[1] != 0x8B))
          corrupt("bytes after the last member are not gzip data");
        // Readies the stream for the next member without allocating its state anew.
        inflateReset(&stream);
        inMember = true;
      }
      int r = inflate(&stream, Z_NO_FLUSH);
      if (r == Z_STREAM_END) {
        inMember = false;
        // Goes round again, as the same input may hold another member.
        continue;
      }
      if (r == Z_OK)
        continue;
      if (r == Z_BUF_ERROR) // no progress without more input or room
        break;
      if (r == Z_MEM_ERROR)
        throw std::bad_alloc();
      if (r == Z_NEED_DICT)
        corrupt("the stream asks for a preset dictionary");
      corrupt(stream.msg != nullptr ? stream.msg : "invalid data");
    }
    Step step;
    step.consumed = inGiven - stream.avail_in;
    step.produced = outGiven - stream.avail_out;
    if (inputEnded && stream.avail_in == 0) {
      if (!inMember)
        step.finished = true;
      else if (stream.avail_out > 0)
        truncated();
    }
    return step;
  }

private:
  z_stream stream{};
  bool inMember = false;
};

} // namespace

std::unique_ptr<Decoder> makeGzipDecoder(const std::string &file) {
  return std::make_unique<GzipDecoder>(file);
}

} // namespace vmr::graphio
