// Compressed streams made in memory with Debian's codec libraries (zlib,
// libbz2, liblzma, libzstd) at light settings (bzip2 100 kB blocks, xz
// preset 0), for the tests and fuzz targets of compressed input: each
// function gives one complete stream (one gzip member, one bzip2 or xz
// stream, one zstd frame with its checksum) of text.
#ifndef VEMORA_TESTS_COMPRESSED_TEXT_H
#define VEMORA_TESTS_COMPRESSED_TEXT_H

#include "graphio/input/Compression.h"

#include <bzlib.h>
#include <lzma.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <zlib.h>
#include <zstd.h>

namespace compressedtext {

inline std::string gzipped(std::string_view text) {
  z_stream s{};
  if (deflateInit2(&s, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&s, static_cast<uLong>(text.size())), '\0');
  s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = reinterpret_cast<Bytef *>(&out[0]);
  s.avail_out = static_cast<uInt>(out.size());
  int r = deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  if (r != Z_STREAM_END)
    throw std::runtime_error("deflate");
  return out;
}

inline std::string bzipped(std::string_view text) {
  unsigned int size = static_cast<unsigned int>(text.size() + text.size() / 100 + 600);
  std::string out(size, '\0');
  if (BZ2_bzBuffToBuffCompress(&out[0], &size, const_cast<char *>(text.data()),
                               static_cast<unsigned int>(text.size()), 1, 0, 0) != BZ_OK)
    throw std::runtime_error("BZ2_bzBuffToBuffCompress");
  out.resize(size);
  return out;
}

inline std::string xzipped(std::string_view text) {
  std::string out(lzma_stream_buffer_bound(text.size()), '\0');
  std::size_t size = 0;
  if (lzma_easy_buffer_encode(
          0, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t *>(text.data()),
          text.size(), reinterpret_cast<std::uint8_t *>(&out[0]), &size, out.size()) != LZMA_OK)
    throw std::runtime_error("lzma_easy_buffer_encode");
  out.resize(size);
  return out;
}

inline std::string zstded(std::string_view text) {
  ZSTD_CCtx *c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
  std::string out(ZSTD_compressBound(text.size()), '\0');
  std::size_t size = ZSTD_compress2(c, &out[0], out.size(), text.data(), text.size());
  ZSTD_freeCCtx(c);
  if (ZSTD_isError(size))
    throw std::runtime_error("ZSTD_compress2");
  out.resize(size);
  return out;
}

inline std::string compressed(vmr::graphio::Compression codec, std::string_view text) {
  switch (codec) {
  case vmr::graphio::Compression::Gzip:
    return gzipped(text);
  case vmr::graphio::Compression::Bzip2:
    return bzipped(text);
  case vmr::graphio::Compression::Xz:
    return xzipped(text);
  case vmr::graphio::Compression::Zstd:
    return zstded(text);
  case vmr::graphio::Compression::None:
    break;
  }
  return std::string(text);
}

// A small stream that expands to copies x piece: the stream of piece, copies
// times over (every codec reads concatenated streams as one), so a bomb of
// gigabytes costs the compression of one piece.
inline std::string repeatedStream(vmr::graphio::Compression codec, std::string_view piece,
                                  std::size_t copies) {
  std::string one = compressed(codec, piece);
  std::string out;
  out.reserve(one.size() * copies);
  for (std::size_t i = 0; i < copies; ++i)
    out += one;
  return out;
}

// The usual file name suffix of a codec: ".gz", ".bz2", ".xz", ".zst".
inline std::string suffix(vmr::graphio::Compression codec) {
  switch (codec) {
  case vmr::graphio::Compression::Gzip:
    return ".gz";
  case vmr::graphio::Compression::Bzip2:
    return ".bz2";
  case vmr::graphio::Compression::Xz:
    return ".xz";
  case vmr::graphio::Compression::Zstd:
    return ".zst";
  case vmr::graphio::Compression::None:
    break;
  }
  return "";
}

} // namespace compressedtext

#endif
