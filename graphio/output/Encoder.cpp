/*
 * Compresses a stream of byte chunks with zlib, bzip2, liblzma or zstd behind one interface, and
 * picks the codec from a file name. The first three libraries have stream structs with the same
 * input and output fields, so they share one loop; zstd uses buffer structs and has its own. Input
 * may come in many chunks, whose output may lag behind inside the codec until the stream is
 * finished. Output is appended, so the caller decides when to empty the string.
 */
#include "graphio/output/Encoder.h"

#include "graphio/Formats.h"

#include <bzlib.h>
#include <lzma.h>
#include <new>
#include <stdexcept>
#include <zlib.h>
#include <zstd.h>

namespace vmr::graphio {

namespace {

// Output room offered per codec call: 65536 bytes.
constexpr std::size_t piece = 1 << 16;

// Runs step over the whole of in, growing out a piece at a time, until the
// input is used up and the codec has room left; when finishing, until step
// returns false (the stream is complete).
template <typename Stream, typename Step>
void drive(Stream &stream, std::string_view in, std::string &out, bool finishing, Step step) {
  stream.next_in = reinterpret_cast<decltype(stream.next_in)>(const_cast<char *>(in.data()));
  stream.avail_in = static_cast<decltype(stream.avail_in)>(in.size());
  for (;;) {
    std::size_t before = out.size();
    // Grows first and trims afterwards. With 100 bytes in out and 65000 of the piece left unused,
    // 536 were written and out ends at 636.
    out.resize(before + piece);
    // Set anew in each round, because the resize may have moved the string's storage.
    stream.next_out = reinterpret_cast<decltype(stream.next_out)>(&out[before]);
    stream.avail_out = static_cast<decltype(stream.avail_out)>(piece);
    bool more = step();
    out.resize(out.size() - stream.avail_out);
    // A piece filled to the last byte may mean that the codec holds more, so used-up input alone
    // does not end the loop.
    if (!more || (!finishing && stream.avail_in == 0 && stream.avail_out != 0))
      return;
  }
}

class GzipEncoder final : public Encoder {
public:
  GzipEncoder() {
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::bad_alloc();
  }
  ~GzipEncoder() override { deflateEnd(&stream); }
  void encode(std::string_view in, std::string &out) override { run(in, out, Z_NO_FLUSH); }
  void finish(std::string &out) override { run({}, out, Z_FINISH); }

private:
  void run(std::string_view in, std::string &out, int flush) {
    drive(stream, in, out, flush == Z_FINISH, [&] {
      int r = deflate(&stream, flush);
      // Z_BUF_ERROR is let through on purpose: it only says that this call could make no progress,
      // and the stream remains usable.
      if (r == Z_STREAM_ERROR)
        throw std::logic_error("deflate: inconsistent stream");
      return flush != Z_FINISH || r != Z_STREAM_END;
    });
  }
  // Zeroed so that zlib finds null allocator hooks and uses its own.
  z_stream stream{};
};

class Bzip2Encoder final : public Encoder {
public:
  Bzip2Encoder() {
    // Largest block size (900 kB), no diagnostics, and the library's default work factor.
    if (BZ2_bzCompressInit(&stream, 9, 0, 0) != BZ_OK)
      throw std::bad_alloc();
  }
  ~Bzip2Encoder() override { BZ2_bzCompressEnd(&stream); }
  void encode(std::string_view in, std::string &out) override { run(in, out, BZ_RUN); }
  void finish(std::string &out) override { run({}, out, BZ_FINISH); }

private:
  void run(std::string_view in, std::string &out, int action) {
    drive(stream, in, out, action == BZ_FINISH, [&] {
      int r = BZ2_bzCompress(&stream, action);
      if (r < 0)
        throw std::logic_error("bzip2: inconsistent stream");
      // While finishing, the codec reports BZ_FINISH_OK as long as output remains, so only
      // BZ_STREAM_END may stop the loop.
      return action != BZ_FINISH || r != BZ_STREAM_END;
    });
  }
  bz_stream stream{};
};

class XzEncoder final : public Encoder {
public:
  XzEncoder() {
    if (lzma_easy_encoder(&stream, 6, LZMA_CHECK_CRC64) != LZMA_OK)
      throw std::bad_alloc();
  }
  ~XzEncoder() override { lzma_end(&stream); }
  void encode(std::string_view in, std::string &out) override { run(in, out, LZMA_RUN); }
  void finish(std::string &out) override { run({}, out, LZMA_FINISH); }

private:
  void run(std::string_view in, std::string &out, lzma_action action) {
    drive(stream, in, out, action == LZMA_FINISH, [&] {
      lzma_ret r = lzma_code(&stream, action);
      // Running out of memory is kept apart from the other failures, so callers see the same
      // std::bad_alloc as from the constructor.
      if (r == LZMA_MEM_ERROR)
        throw std::bad_alloc();
      if (r != LZMA_OK && r != LZMA_STREAM_END)
        throw std::logic_error("xz: inconsistent stream");
      return action != LZMA_FINISH || r != LZMA_STREAM_END;
    });
  }
  // liblzma asks for its own initializer here, before lzma_easy_encoder first sees the struct.
  lzma_stream stream = LZMA_STREAM_INIT;
};

class ZstdEncoder final : public Encoder {
public:
  ZstdEncoder() : context(ZSTD_createCCtx()) {
    if (context == nullptr)
      throw std::bad_alloc();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  }
  ~ZstdEncoder() override { ZSTD_freeCCtx(context); }
  void encode(std::string_view in, std::string &out) override { run(in, out, ZSTD_e_continue); }
  void finish(std::string &out) override { run({}, out, ZSTD_e_end); }

private:
  void run(std::string_view in, std::string &out, ZSTD_EndDirective mode) {
    // Declared outside the loop because source.pos carries the progress through the input from
    // round to round.
    ZSTD_inBuffer source{in.data(), in.size(), 0};
    for (;;) {
      std::size_t before = out.size();
      out.resize(before + piece);
      ZSTD_outBuffer target{&out[before], piece, 0};
      std::size_t left = ZSTD_compressStream2(context, &target, &source, mode);
      out.resize(before + target.pos);
      if (ZSTD_isError(left))
        throw std::bad_alloc(); // only allocation fails with a well-formed context
      // Done means different things by mode: when ending, zstd returns 0 once the frame is
      // complete and flushed; otherwise its return value is only a hint, and the input position
      // decides.
      bool done = mode == ZSTD_e_end ? left == 0 : source.pos == source.size;
      if (done && target.pos < target.size)
        return;
    }
  }
  ZSTD_CCtx *context;
};

} // namespace

// Leaves the choice of known suffixes to withoutCompressionSuffix() and looks only at what it
// removed. "graph.csv.GZ" is cut to 9 characters, so the suffix starts at 10, past the dot, and is
// lowered to "gz". The last branch takes whatever is not matched before it, so a suffix newly
// recognised there needs its own case here.
Compression compressionOfName(const std::string &path) {
  std::string plain = withoutCompressionSuffix(path);
  if (plain.size() == path.size())
    return Compression::None;
  std::string suffix = path.substr(plain.size() + 1);
  for (char &c : suffix)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return suffix == "gz"    ? Compression::Gzip
         : suffix == "bz2" ? Compression::Bzip2
         : suffix == "xz"  ? Compression::Xz
                           : Compression::Zstd;
}

std::unique_ptr<Encoder> makeEncoder(Compression codec) {
  switch (codec) {
  case Compression::Gzip:
    return std::make_unique<GzipEncoder>();
  case Compression::Bzip2:
    return std::make_unique<Bzip2Encoder>();
  case Compression::Xz:
    return std::make_unique<XzEncoder>();
  case Compression::Zstd:
    return std::make_unique<ZstdEncoder>();
  case Compression::None:
    break;
  }
  // Reached by None, and by any value without a case above.
  throw std::logic_error("makeEncoder: no codec");
}

} // namespace vmr::graphio
