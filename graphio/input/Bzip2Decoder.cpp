// The bzip2 decoder (libbz2): streams one after the other, as pbzip2 and
// lbzip2 write them, read as one.
#include "graphio/input/Decoder.h"

#include <bzlib.h>
#include <limits>
#include <new>

namespace vmr::graphio {

namespace {

// Keeps the libbz2 state between calls, so a stream may be cut anywhere across input pieces.
// inStream is true exactly while that state is allocated and must be ended.
class Bzip2Decoder final : public Decoder {
public:
  explicit Bzip2Decoder(const std::string &file) : Decoder(file, Compression::Bzip2) {}
  ~Bzip2Decoder() override {
    if (inStream)
      BZ2_bzDecompressEnd(&stream);
  }

  Step decode(const char *in, std::size_t inSize, char *out, std::size_t outSize,
              bool inputEnded) override {
    // libbz2 counts in unsigned int, so a larger buffer is offered only in part, and consumed and
    // produced tell the caller how far it got.
    constexpr std::size_t most = std::numeric_limits<unsigned int>::max();
    stream.next_in = const_cast<char *>(in);
    stream.avail_in = static_cast<unsigned int>(inSize < most ? inSize : most);
    stream.next_out = out;
    stream.avail_out = static_cast<unsigned int>(outSize < most ? outSize : most);
    const unsigned int inGiven = stream.avail_in, outGiven = stream.avail_out;
    while (stream.avail_out > 0) {
      // A new stream is started only once a byte of it is there, so input that ends right after a
      // complete stream does not look like a stream cut short.
      if (!inStream) {
        if (stream.avail_in == 0)
          break;
        if (stream.next_in[0] != 'B')
          corrupt("bytes after the last stream are not bzip2 data");
        // This leaves next_in and avail_in alone, so the stream begins where the one before it
        // stopped.
        int r = BZ2_bzDecompressInit(&stream, 0, 0);
        if (r == BZ_MEM_ERROR)
          throw std::bad_alloc();
        if (r != BZ_OK)
          corrupt("libbz2 cannot start");
        inStream = true;
      }
      const unsigned int inBefore = stream.avail_in, outBefore = stream.avail_out;
      int r = BZ2_bzDecompress(&stream);
      if (r == BZ_STREAM_END) {
        BZ2_bzDecompressEnd(&stream);
        inStream = false;
        continue;
      }
      if (r == BZ_OK) {
        // BZ_OK without progress on either side would repeat forever, so the loop leaves to fetch
        // input.
        if (stream.avail_in == inBefore && stream.avail_out == outBefore)
          break; // needs more input
        continue;
      }
      if (r == BZ_MEM_ERROR)
        throw std::bad_alloc();
      if (r == BZ_DATA_ERROR_MAGIC)
        corrupt("not a bzip2 stream");
      corrupt("invalid data");
    }
    Step step;
    step.consumed = inGiven - stream.avail_in;
    step.produced = outGiven - stream.avail_out;
    // Between streams, the end of input is the proper end. Inside one, it means truncation only if
    // output room is left: with a full buffer, libbz2 may still hold content for the next call.
    if (inputEnded && stream.avail_in == 0) {
      if (!inStream)
        step.finished = true;
      else if (stream.avail_out > 0)
        truncated();
    }
    return step;
  }

private:
  bz_stream stream{};
  bool inStream = false;
};

} // namespace

std::unique_ptr<Decoder> makeBzip2Decoder(const std::string &file) {
  return std::make_unique<Bzip2Decoder>(file);
}

} // namespace vmr::graphio
