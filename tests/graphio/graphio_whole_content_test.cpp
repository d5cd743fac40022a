// The whole-file readers' memory bound: a compressed "bomb" is refused once
// it decompresses beyond the bound relative to its compressed size, NUL bytes
// (/dev/zero, /dev/urandom, binary files) stop every reader at once, and a
// plain or UTF-16 file or an ordinary compressed one reads as before.
#include "graphio/Errors.h"
#include "graphio/Formats.h"
#include "graphio/GraphFile.h"
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gtest/gtest.h>

namespace {

using clitest::TempDir;
using vmr::graphio::InputError;

// The error of reading path as format, or "" when it reads.
std::string readError(const std::string &path, const std::string &format) {
  try {
    vmr::graphio::readGraphFile(path, format, {}, nullptr, nullptr);
  } catch (const InputError &e) {
    return e.describe();
  }
  return "";
}

// Every format read as a whole file.
const std::vector<std::string> wholeFileFormats = {"gml",     "graphml",           "gexf",  "pajek",
                                                   "dot",     "matrixmarket",      "metis", "json",
                                                   "adjlist", "multiline-adjlist", "lgl"};

TEST(WholeContent, ACompressedBombIsRefusedAtTheBound) {
  TempDir dir;
  // 100 MiB of blanks after a GML start: a few kilobytes of zstd.
  std::string text = "graph [\n";
  text.resize(text.size() + (std::size_t(100) << 20), ' ');
  const std::string packed = compressedtext::zstded(text);
  ASSERT_LT(packed.size(), std::size_t(64) << 10);
  clitest::writeFile(dir.path("bomb.gml.zst"), packed);
  const std::string error = readError(dir.path("bomb.gml.zst"), "");
  EXPECT_NE(error.find("bomb.gml.zst: zstd content goes on beyond 64 MiB, the bound for "),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("set VEMORA_DECOMPRESSED_LIMIT to a larger size"), std::string::npos)
      << error;
}

TEST(WholeContent, NulBytesStopEveryWholeFileReaderOnTheirLine) {
  TempDir dir;
  clitest::writeFile(dir.path("zeros"), std::string("a b\nc d\n") + std::string(4096, '\0'));
  clitest::writeFile(dir.path("zeros.bz2"),
                     compressedtext::bzipped("a b\n" + std::string(std::size_t(8) << 20, '\0')));
  for (const std::string &format : wholeFileFormats) {
    SCOPED_TRACE(format);
    EXPECT_EQ(readError(dir.path("zeros"), format),
              dir.path("zeros") + ":3: NUL byte in a line (is this a binary file?)");
    EXPECT_EQ(readError(dir.path("zeros.bz2"), format),
              dir.path("zeros.bz2") + ":2: NUL byte in a line (is this a binary file?)");
  }
}

// /dev/zero and /dev/urandom never end: each reader, the edge list's
// included, must refuse them from their first bytes.
TEST(WholeContent, EndlessDevicesAreRefusedByEveryReader) {
  std::vector<std::string> formats = wholeFileFormats;
  formats.insert(formats.end(), {"edgelist", "ncol", ""});
  for (const char *device : {"/dev/zero", "/dev/urandom"}) {
    for (const std::string &format : formats) {
      SCOPED_TRACE(std::string(device) + " as " + format);
      EXPECT_FALSE(readError(device, format).empty());
    }
  }
}

TEST(WholeContent, OrdinaryFilesReadAsBefore) {
  TempDir dir;
  const std::string gml =
      "graph [\n node [ id 1 ]\n node [ id 2 ]\n edge [ source 1 target 2 ]\n]\n";
  clitest::writeFile(dir.path("g.gml.xz"), compressedtext::xzipped(gml));
  EXPECT_EQ(readError(dir.path("g.gml.xz"), ""), "");
  // UTF-16 GraphML holds NUL bytes in every character: read by pugixml.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><graphml><graph>"
                          "<node id=\"a\"/><node id=\"b\"/><edge source=\"a\" target=\"b\"/>"
                          "</graph></graphml>";
  std::string wide = "\xFF\xFE";
  for (char c : xml) {
    wide.push_back(c);
    wide.push_back('\0');
  }
  clitest::writeFile(dir.path("wide.graphml"), wide);
  EXPECT_EQ(readError(dir.path("wide.graphml"), ""), "");
}

} // namespace
