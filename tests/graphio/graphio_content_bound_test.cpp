// The bound on content read whole (InputSource::readAll, below every reader
// that parses a file at once): the rule of ContentBound.h and its override by
// the environment, bombs of every codec refused naming the codec and the
// bound after reading little more than the bound, a NUL byte refused in the
// first block naming its line, and what must still read: a compressed graph
// file, a plain file of any size, XML in UTF-16.
#include "graphio/Errors.h"
#include "graphio/GraphFile.h"
#include "graphio/input/ContentBound.h"
#include "graphio/input/InputSource.h"
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

using clitest::TempDir;
using clitest::writeFile;
using compressedtext::repeatedStream;
using compressedtext::suffix;
using ::testing::HasSubstr;
using vmr::graphio::Compression;
using vmr::graphio::ContentBound;
using vmr::graphio::InputError;
using vmr::graphio::InputSource;

constexpr std::uint64_t MiB = std::uint64_t(1) << 20;
constexpr std::uint64_t GiB = std::uint64_t(1) << 30;
constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

const Compression codecs[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz,
                              Compression::Zstd};

// Sets VEMORA_DECOMPRESSED_LIMIT (or unsets it, for nullopt) for one scope.
class BoundVariable {
public:
  explicit BoundVariable(std::optional<std::string> value) {
    if (value)
      ::setenv(vmr::graphio::contentBoundVariable, value->c_str(), 1);
    else
      ::unsetenv(vmr::graphio::contentBoundVariable);
  }
  ~BoundVariable() { ::unsetenv(vmr::graphio::contentBoundVariable); }
  BoundVariable(const BoundVariable &) = delete;
  BoundVariable &operator=(const BoundVariable &) = delete;
};

// One MiB of XML without a NUL byte or an end: the piece of a bomb.
std::string xmlPiece() {
  std::string piece;
  while (piece.size() < MiB)
    piece += "<node id=\"a\"/>\n";
  piece.resize(MiB);
  return piece;
}

// Reads path whole; the InputError's message, or "" when it reads. read is
// how much content came before the refusal, held how much memory the buffer
// took for it.
std::string readAllRefusal(const std::string &path, std::size_t &read,
                           std::size_t *held = nullptr) {
  InputSource source(path);
  std::string content;
  std::string message;
  try {
    source.readAll(content);
  } catch (const InputError &e) {
    message = e.describe();
  }
  read = content.size();
  if (held != nullptr)
    *held = content.capacity();
  return message;
}

// Writes text to a FIFO from a thread of its own, once (endless: false) or
// again and again until the reader closes it, as `yes` does on a pipe.
class FifoWriter {
public:
  FifoWriter(const std::string &path, std::string text, bool endless) {
    if (::mkfifo(path.c_str(), 0600) != 0)
      throw std::runtime_error("mkfifo " + path);
    std::signal(SIGPIPE, SIG_IGN);
    writer = std::thread([path, text = std::move(text), endless] {
      int fd = ::open(path.c_str(), O_WRONLY);
      if (fd < 0)
        return;
      do {
        for (std::size_t at = 0; at < text.size();) {
          ssize_t n = ::write(fd, text.data() + at, text.size() - at);
          if (n <= 0) {
            ::close(fd);
            return;
          }
          at += static_cast<std::size_t>(n);
        }
      } while (endless);
      ::close(fd);
    });
  }
  ~FifoWriter() {
    writer.join();
    std::signal(SIGPIPE, SIG_DFL);
  }
  FifoWriter(const FifoWriter &) = delete;
  FifoWriter &operator=(const FifoWriter &) = delete;

private:
  std::thread writer;
};

TEST(ContentBound, RuleForEveryKindOfInput) {
  BoundVariable unset(std::nullopt);
  struct Case {
    Compression kind;
    bool regular;
    std::uint64_t compressed;
    std::uint64_t limit;
  };
  const Case cases[] = {
      {Compression::None, true, 100 * GiB, none},     // a plain file: as it is
      {Compression::None, false, 0, 8 * GiB},         // a pipe, a device
      {Compression::Gzip, true, 785, 64 * MiB},       // the floor
      {Compression::Bzip2, true, MiB, 200 * MiB},     // 200 times
      {Compression::Xz, false, 10 * MiB, 2000 * MiB}, // a pipe: what was taken
      {Compression::Zstd, true, 100 * MiB, 8 * GiB},  // the ceiling
      {Compression::Zstd, true, none / 2, 8 * GiB},   // no overflow
  };
  for (const Case &c : cases)
    EXPECT_EQ(ContentBound(c.kind, c.regular, "g").limit(c.compressed), c.limit)
        << vmr::graphio::compressionName(c.kind) << " " << c.compressed;
}

TEST(ContentBound, EnvironmentReplacesTheBoundOfCompressedAndUnsizedInputs) {
  const std::pair<const char *, std::uint64_t> sizes[] = {{"1000", 1000},     {"1K", 1024},
                                                          {"3M", 3 * MiB},    {"16G", 16 * GiB},
                                                          {"2T", 2048 * GiB}, {"unlimited", none}};
  for (const auto &[text, bytes] : sizes) {
    BoundVariable set{std::string(text)};
    EXPECT_EQ(ContentBound(Compression::Gzip, true, "g").limit(1), bytes) << text;
    EXPECT_EQ(ContentBound(Compression::None, false, "g").limit(0), bytes) << text;
    EXPECT_EQ(ContentBound(Compression::None, true, "g").limit(0), none) << text;
  }
  for (const char *bad : {"", "0", "-1", "1.5G", "12MB", "1X", "G", " 1", "99999999999999T",
                          "99999999999999999999"}) {
    BoundVariable set{std::string(bad)};
    try {
      ContentBound(Compression::Gzip, true, "g.gml.gz");
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const InputError &e) {
      EXPECT_THAT(e.describe(), HasSubstr("g.gml.gz: VEMORA_DECOMPRESSED_LIMIT='"));
      EXPECT_THAT(e.describe(), HasSubstr("is not a size"));
    }
  }
}

// Bombs of every codec, 4 MiB of XML from a few kilobytes, under a bound of
// 1 MiB set in the environment: refused naming the codec and the bound,
// having read at most one block (1 MiB) beyond it.
TEST(ContentBound, BombOfEveryCodecRefusedAtTheBound) {
  TempDir dir;
  std::string piece = xmlPiece();
  for (Compression codec : codecs) {
    std::string name = vmr::graphio::compressionName(codec);
    std::string path = dir.path("bomb.graphml" + suffix(codec));
    writeFile(path, repeatedStream(codec, piece, 4));
    BoundVariable set{std::string("1M")};
    std::size_t read = 0;
    std::string message = readAllRefusal(path, read);
    EXPECT_THAT(message, HasSubstr(path + ": " + name +
                                   " content goes on beyond 1 MiB, the "
                                   "bound VEMORA_DECOMPRESSED_LIMIT sets"))
        << name;
    EXPECT_THAT(message, HasSubstr("to read it anyway")) << name;
    EXPECT_EQ(read, MiB) << name;
  }
}

// Endless text without a NUL byte on a pipe (`yes | vemora ...`) is refused at
// the bound, holding the bound in memory and no more (the buffer's growth
// past it would double it); a pipe that ends at the bound reads whole.
TEST(ContentBound, EndlessPipeRefusedHoldingNoMoreThanTheBound) {
  BoundVariable set{std::string("4M")};
  TempDir dir;
  std::string endless = dir.path("endless");
  std::size_t read = 0, held = 0;
  {
    FifoWriter yes(endless, std::string(4096, 'y') + "\n", true);
    EXPECT_EQ(readAllRefusal(endless, read, &held),
              endless + ": the input goes on beyond 4 MiB, the bound VEMORA_DECOMPRESSED_LIMIT "
                        "sets: an endless stream, or a graph too large to be read whole; set "
                        "VEMORA_DECOMPRESSED_LIMIT to a larger size (as 16G) or to 'unlimited' "
                        "to read it anyway");
  }
  EXPECT_EQ(read, 4 * MiB);
  EXPECT_LT(held, 5 * MiB);
  std::string exact = dir.path("exact");
  {
    FifoWriter once(exact, std::string(4 * MiB, 'y'), false);
    EXPECT_EQ(readAllRefusal(exact, read), "");
  }
  EXPECT_EQ(read, 4 * MiB);
}

// The rule's own bound, past its floor: 80 MiB of XML from a few kilobytes
// of zstd stops at 64 MiB, and the message gives the rule.
TEST(ContentBound, BombBeyondTheFloorRefusedByTheRule) {
  BoundVariable unset(std::nullopt);
  TempDir dir;
  std::string path = dir.path("bomb.gml.zst");
  writeFile(path, repeatedStream(Compression::Zstd, xmlPiece(), 80));
  std::size_t read = 0;
  std::string message = readAllRefusal(path, read);
  EXPECT_THAT(message, HasSubstr("zstd content goes on beyond 64 MiB, the bound for "));
  EXPECT_THAT(message, HasSubstr(" of zstd (200 times that, at least 64 MiB, at most 8 GiB)"));
  EXPECT_LE(read, 65 * MiB);
  // The same file is read whole once the environment allows it.
  BoundVariable lifted{std::string("unlimited")};
  EXPECT_EQ(readAllRefusal(path, read), "");
  EXPECT_EQ(read, 80 * MiB);
}

// Zeros, plain or compressed, are refused at their first byte; a NUL further
// on names its line.
TEST(ContentBound, NulByteRefusedNamingItsLine) {
  BoundVariable unset(std::nullopt);
  TempDir dir;
  std::string zeros(MiB, '\0');
  for (Compression codec : codecs) {
    std::string path = dir.path("zeros.gml" + suffix(codec));
    writeFile(path, repeatedStream(codec, zeros, 64));
    std::size_t read = 0;
    EXPECT_EQ(readAllRefusal(path, read), path + ":1: NUL byte in a line (is this a binary file?)");
    EXPECT_LE(read, 2 * MiB);
  }
  std::string late = dir.path("late.gml");
  writeFile(late, "graph [\n  node [ id 1 ]\n" + std::string(3 * MiB, ' ') + "\n\n x\0y"s);
  std::size_t read = 0;
  EXPECT_EQ(readAllRefusal(late, read), late + ":5: NUL byte in a line (is this a binary file?)");
}

// What still reads: a compressed graph file of every codec; a plain file
// however small the bound; GraphML in UTF-16, whose NUL bytes are text.
TEST(ContentBound, RealFilesStillRead) {
  TempDir dir;
  std::string gml = "graph [\n";
  for (int i = 0; i < 20000; ++i)
    gml += "  node [ id " + std::to_string(i) + " ]\n";
  for (int i = 0; i < 20000; ++i)
    gml += "  edge [ source " + std::to_string(i) + " target " + std::to_string((i + 1) % 20000) +
           " ]\n";
  gml += "]\n";
  for (Compression codec : codecs) {
    std::string path = dir.path("ring.gml" + suffix(codec));
    writeFile(path, compressedtext::compressed(codec, gml));
    auto graph = vmr::graphio::readGraphFile(path, "", {}, nullptr, nullptr);
    EXPECT_EQ(graph.graph->numberOfEdges(), 20000u) << path;
  }
  std::string plain = dir.path("ring.gml");
  writeFile(plain, gml);
  {
    BoundVariable set{std::string("1K")};
    std::size_t read = 0;
    EXPECT_EQ(readAllRefusal(plain, read), "");
    EXPECT_EQ(read, gml.size());
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><graphml><graph>"
                    "<node id=\"a\"/><node id=\"b\"/><edge source=\"a\" target=\"b\"/>"
                    "</graph></graphml>";
  std::string wide = "\xFF\xFE";
  for (char c : xml)
    wide += std::string{c, '\0'};
  std::string utf16 = dir.path("wide.graphml");
  writeFile(utf16, wide);
  auto graph = vmr::graphio::readGraphFile(utf16, "", {}, nullptr, nullptr);
  EXPECT_EQ(graph.graph->numberOfEdges(), 1u);
}

} // namespace
