#include "graphio/input/Compression.h"

namespace vmr::graphio {

namespace {

bool startsWith(std::string_view head, std::string_view magic) {
  return head.substr(0, magic.size()) == magic;
}

} // namespace

Compression compressionOf(std::string_view head) {
  using namespace std::string_view_literals;
  if (startsWith(head, "\x1F\x8B"sv))
    return Compression::Gzip;
  // "BZh" and the block size, '1' to '9'.
  if (startsWith(head, "BZh"sv) && head.size() > 3 && head[3] >= '1' && head[3] <= '9')
    return Compression::Bzip2;
  if (startsWith(head, "\xFD"
                       "7zXZ\0"sv))
    return Compression::Xz;
  if (startsWith(head, "\x28\xB5\x2F\xFD"sv))
    return Compression::Zstd;
  // A zstd skippable frame (magic 0x184D2A50 to 0x184D2A5F, little-endian),
  // which seekable and parallel zstd writers put first.
  if (head.size() >= 4 && (static_cast<unsigned char>(head[0]) & 0xF0) == 0x50 &&
      startsWith(head.substr(1), "\x2A\x4D\x18"sv))
    return Compression::Zstd;
  return Compression::None;
}

const char *compressionName(Compression compression) {
  switch (compression) {
  case Compression::Gzip:
    return "gzip";
  case Compression::Bzip2:
    return "bzip2";
  case Compression::Xz:
    return "xz";
  case Compression::Zstd:
    return "zstd";
  case Compression::None:
    break;
  }
  return "";
}

} // namespace vmr::graphio
