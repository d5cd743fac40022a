// The xz decoder (liblzma): concatenated .xz streams and their padding, as
// xz itself reads them. The dictionary a stream may ask for is bounded
// (xz -9 needs 64 MiB; anything above the bound is refused, not allocated).
#include "graphio/input/Decoder.h"

#include "graphio/Errors.h"

#include <lzma.h>
#include <new>

namespace vmr::graphio {

namespace {

constexpr std::uint64_t memoryLimit = std::uint64_t(512) << 20;

class XzDecoder final : public Decoder {
public:
  explicit XzDecoder(const std::string &file) : Decoder(file, Compression::Xz) {
    lzma_ret r = lzma_stream_decoder(&stream, memoryLimit, LZMA_CONCATENATED);
    if (r == LZMA_MEM_ERROR)
      throw std::bad_alloc();
    if (r != LZMA_OK)
      corrupt("liblzma cannot start");
  }
  ~XzDecoder() override { lzma_end(&stream); }

  Step decode(const char *in, std::size_t inSize, char *out, std::size_t outSize,
              bool inputEnded) override {
    stream.next_in = reinterpret_cast<const std::uint8_t *>(in);
    stream.avail_in = inSize;
    stream.next_out = reinterpret_cast<std::uint8_t *>(out);
    stream.avail_out = outSize;
    Step step;
    while (stream.avail_out > 0) {
      const std::size_t inBefore = stream.avail_in, outBefore = stream.avail_out;
      // Once the input has ended, LZMA_FINISH tells liblzma that no stream
      // may continue; a second call without progress is its LZMA_BUF_ERROR.
      lzma_ret r = lzma_code(&stream, inputEnded ? LZMA_FINISH : LZMA_RUN);
      if (r == LZMA_STREAM_END) {
        step.finished = true;
        break;
      }
      if (r == LZMA_OK) {
        if (!inputEnded && stream.avail_in == inBefore && stream.avail_out == outBefore)
          break; // needs more input
        continue;
      }
      if (r == LZMA_BUF_ERROR) {
        if (inputEnded)
          truncated();
        break;
      }
      if (r == LZMA_MEM_ERROR)
        throw std::bad_alloc();
      if (r == LZMA_MEMLIMIT_ERROR)
        throw InputError(file, 0,
                         "xz data that needs more than " + std::to_string(memoryLimit >> 20) +
                             " MiB of memory to decompress");
      if (r == LZMA_FORMAT_ERROR)
        corrupt("bytes after the last stream are not xz data");
      if (r == LZMA_OPTIONS_ERROR)
        corrupt("unsupported options");
      corrupt("invalid data");
    }
    step.consumed = inSize - stream.avail_in;
    step.produced = outSize - stream.avail_out;
    return step;
  }

private:
  lzma_stream stream = LZMA_STREAM_INIT;
};

} // namespace

std::unique_ptr<Decoder> makeXzDecoder(const std::string &file) {
  return std::make_unique<XzDecoder>(file);
}

} // namespace vmr::graphio
