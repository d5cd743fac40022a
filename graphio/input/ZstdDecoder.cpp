// The zstd decoder (libzstd): frames one after the other, skippable frames
// among them, as zstd and pzstd write them. A frame's window is bounded by
// libzstd's default (128 MiB); a larger one (zstd --long=28 and above, or
// --ultra levels) is refused, not allocated, with a message that says so.
#include "graphio/input/Decoder.h"

#include "graphio/Errors.h"

#include <new>
#include <zstd.h>
#include <zstd_errors.h>

namespace vmr::graphio {

namespace {

class ZstdDecoder final : public Decoder {
public:
  explicit ZstdDecoder(const std::string &file)
      : Decoder(file, Compression::Zstd), context(ZSTD_createDCtx()) {
    if (context == nullptr)
      throw std::bad_alloc();
  }
  ~ZstdDecoder() override { ZSTD_freeDCtx(context); }

  Step decode(const char *in, std::size_t inSize, char *out, std::size_t outSize,
              bool inputEnded) override {
    ZSTD_inBuffer source{in, inSize, 0};
    ZSTD_outBuffer target{out, outSize, 0};
    while (target.pos < target.size) {
      if (source.pos == source.size && !inFrame)
        break;
      const std::size_t inBefore = source.pos, outBefore = target.pos;
      std::size_t r = ZSTD_decompressStream(context, &target, &source);
      if (ZSTD_isError(r)) {
        if (framesDone && !inFrame && ZSTD_getErrorCode(r) == ZSTD_error_prefix_unknown)
          corrupt("bytes after the last frame are not zstd data");
        if (ZSTD_getErrorCode(r) == ZSTD_error_frameParameter_windowTooLarge)
          throw InputError(file, 0,
                           "a zstd frame needs a window larger than the bound of 128 MiB "
                           "(zstd --long or --ultra writes such frames); decompress it with "
                           "zstd -d --long=31 first");
        corrupt(ZSTD_getErrorName(r));
      }
      inFrame = r != 0; // 0: a frame is complete and all its bytes are out
      framesDone = framesDone || !inFrame;
      if (source.pos == inBefore && target.pos == outBefore)
        break; // needs more input
    }
    Step step;
    step.consumed = source.pos;
    step.produced = target.pos;
    if (inputEnded && source.pos == source.size) {
      if (!inFrame)
        step.finished = true;
      else if (target.pos < target.size)
        truncated();
    }
    return step;
  }

private:
  ZSTD_DCtx *context;
  bool inFrame = false;
  bool framesDone = false;
};

} // namespace

std::unique_ptr<Decoder> makeZstdDecoder(const std::string &file) {
  return std::make_unique<ZstdDecoder>(file);
}

} // namespace vmr::graphio
