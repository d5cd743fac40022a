// Compressed input read through graphio::InputSource and readGraphFile:
// each codec gives exactly the graph of its plain text, small and spread over
// many blocks; peeked bytes are read again; concatenated streams read whole;
// the inner format comes from the name without the compression suffix, else
// from the content; corrupt, truncated and trailing-garbage streams are
// InputErrors naming the file, never a shorter graph, whether the stream is
// decompressed by the reader (a small file) or by a thread; a reader that
// stops early stops the decompression thread.
#include "graphio/Errors.h"
#include "graphio/GraphFile.h"
#include "graphio/input/InputSource.h"
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using clitest::edgeList;
using clitest::edgeNames;
using clitest::nodeNames;
using clitest::TempDir;
using clitest::writeFile;
using compressedtext::compressed;
using compressedtext::suffix;
using vmr::graphio::Compression;
using vmr::graphio::InputError;
using vmr::graphio::InputSource;
using vmr::graphio::LoadedGraph;
using vmr::graphio::readGraphFile;

const Compression codecs[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz,
                              Compression::Zstd};

// An edge list of about bytes bytes with seeded random names: several of the
// decompression's blocks, which are 1 MiB.
std::string bigEdgeList(std::size_t bytes, unsigned int seed = 7) {
  std::mt19937 rng(seed);
  std::string text = "# big\n";
  while (text.size() < bytes)
    text += "n" + std::to_string(rng() % 50000) + "\tn" + std::to_string(rng() % 50000) + "\n";
  return text;
}

LoadedGraph readFile(const std::string &path, const std::string &format = "") {
  return readGraphFile(path, format, {}, nullptr, nullptr);
}

// The message of the InputError reading path throws, or "" when it reads.
std::string refusal(const std::string &path) {
  try {
    readFile(path);
  } catch (const InputError &e) {
    return e.describe();
  }
  return "";
}

class CompressedInput : public ::testing::TestWithParam<Compression> {
protected:
  std::string file(const std::string &base) const { return dir.path(base + suffix(GetParam())); }
  std::string codec() const { return vmr::graphio::compressionName(GetParam()); }
  TempDir dir;
};

TEST_P(CompressedInput, ReadsExactlyThePlainTextsGraph) {
  for (const std::string &text :
       {std::string("a b\nb c\n# note\nc a\n\nd\ta\n"), bigEdgeList(std::size_t(5) << 20)}) {
    const std::string path = file("g.edges");
    writeFile(path, compressed(GetParam(), text));
    {
      InputSource source(path);
      EXPECT_EQ(source.compression(), GetParam());
    }
    LoadedGraph plain = edgeList(text), got = readFile(path);
    EXPECT_EQ(edgeNames(got), edgeNames(plain));
    EXPECT_EQ(nodeNames(got), nodeNames(plain));
  }
}

TEST_P(CompressedInput, PeekedBytesAreReadAgain) {
  const std::string text = bigEdgeList(std::size_t(3) << 20);
  const std::string path = file("g.edges");
  writeFile(path, compressed(GetParam(), text));
  InputSource source(path);
  EXPECT_EQ(source.peek(10), text.substr(0, 10));
  EXPECT_EQ(source.peek(200000), text.substr(0, 200000)); // more than one read's worth
  char first[7];
  ASSERT_EQ(source.read(first, sizeof first), sizeof first);
  EXPECT_EQ(std::string(first, sizeof first), text.substr(0, 7));
  EXPECT_EQ(source.peek(5), text.substr(7, 5));
  std::string rest;
  source.readAll(rest);
  EXPECT_EQ(rest, text.substr(7));
  EXPECT_EQ(source.peek(5), "");
}

TEST_P(CompressedInput, ConcatenatedStreamsReadWhole) {
  const std::string one = "a b\nb c\n", two = "c d\n", three = bigEdgeList(std::size_t(2) << 20);
  const std::string path = file("g.edges");
  writeFile(path, compressed(GetParam(), one) + compressed(GetParam(), "") +
                      compressed(GetParam(), two) + compressed(GetParam(), three));
  EXPECT_EQ(edgeNames(readFile(path)), edgeNames(edgeList(one + two + three)));
}

TEST_P(CompressedInput, TruncatedStreamIsRefusedNamingTheFile) {
  const std::string whole = compressed(GetParam(), bigEdgeList(std::size_t(2) << 20));
  const std::string path = file("g.edges");
  for (std::size_t keep : {std::size_t(8), whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(keep);
    writeFile(path, whole.substr(0, keep));
    EXPECT_EQ(refusal(path), path + ": truncated " + codec() +
                                 " data: the input ends inside the compressed stream");
  }
}

// Stored in fewer bytes than the first read takes (decompressed by the
// reader itself), and in many more (by the decompression thread).
const std::size_t smallAndLarge[] = {std::size_t(40) << 10, std::size_t(1) << 20};

TEST_P(CompressedInput, CorruptStreamIsRefusedNamingTheFile) {
  for (std::size_t bytes : smallAndLarge) {
    const std::string whole = compressed(GetParam(), bigEdgeList(bytes));
    const std::string path = file("g.edges");
    for (std::size_t at : {whole.size() / 3, whole.size() / 2, whole.size() - 5}) {
      SCOPED_TRACE(std::to_string(whole.size()) + " bytes, broken at " + std::to_string(at));
      std::string broken = whole;
      broken[at] = static_cast<char>(broken[at] ^ 0x5A);
      writeFile(path, broken);
      EXPECT_EQ(refusal(path).rfind(path + ": corrupt " + codec() + " data: ", 0), 0u)
          << refusal(path);
    }
  }
}

TEST_P(CompressedInput, BytesAfterTheLastStreamAreCorruptData) {
  const std::string path = file("g.edges");
  // Longer than a stream header, so that no codec can take it for the
  // start of another stream cut short.
  writeFile(path, compressed(GetParam(), "a b\n") + "c d\ne f\ng h\ni j\n");
  EXPECT_EQ(refusal(path).rfind(path + ": corrupt " + codec() + " data: ", 0), 0u) << refusal(path);
}

// A corrupt stream whose garbage troubles the reader before the decoder sees
// the fault is reported as the corruption it is.
TEST_P(CompressedInput, CorruptionIsNamedEvenWhenTheReaderStumblesFirst) {
  for (std::size_t bytes : {smallAndLarge[0], std::size_t(3) << 20}) {
    SCOPED_TRACE(bytes);
    std::string whole = compressed(GetParam(), "lonely\n" + bigEdgeList(bytes));
    whole[whole.size() - 5] = static_cast<char>(whole[whole.size() - 5] ^ 0x5A);
    const std::string path = file("g.edges");
    writeFile(path, whole);
    EXPECT_EQ(refusal(path).rfind(path + ": corrupt " + codec() + " data: ", 0), 0u)
        << refusal(path);
    // A sound stream keeps the reader's own message.
    writeFile(path, compressed(GetParam(), "lonely\n" + bigEdgeList(bytes)));
    EXPECT_EQ(refusal(path), path + ":1: only one node name on the line; an edge needs a source "
                                    "and a target");
  }
}

// A small file read by the reader itself and on a thread: the same bytes,
// the same faults.
TEST_P(CompressedInput, BothPlacesOfDecompressionGiveTheSameBytesAndFaults) {
  using vmr::graphio::DecompressionPlace;
  const std::string text = bigEdgeList(smallAndLarge[0]);
  const std::string whole = compressed(GetParam(), text);
  std::string corrupt = whole;
  corrupt[whole.size() / 2] = static_cast<char>(corrupt[whole.size() / 2] ^ 0x5A);
  const std::string path = file("g.edges");
  for (const std::string &stored : {whole, whole.substr(0, whole.size() / 2), corrupt}) {
    writeFile(path, stored);
    std::string read[2], fault[2];
    for (DecompressionPlace place : {DecompressionPlace::BySize, DecompressionPlace::OnAThread}) {
      const int k = place == DecompressionPlace::BySize ? 0 : 1;
      try {
        InputSource source(path, nullptr, place);
        source.readAll(read[k]);
      } catch (const InputError &e) {
        fault[k] = e.describe();
      }
    }
    EXPECT_EQ(fault[0], fault[1]);
    if (stored == whole) {
      EXPECT_EQ(read[0], text);
      EXPECT_EQ(read[1], text);
    } else {
      EXPECT_NE(fault[0], "");
    }
  }
}

TEST_P(CompressedInput, InnerFormatFromTheNameWithoutTheSuffix) {
  const std::string gml = "graph [\n node [ id 1 label \"x\" ]\n node [ id 2 label \"y\" ]\n"
                          " edge [ source 1 target 2 ]\n]\n";
  const std::string graphml = "<graphml><graph><node id=\"p\"/><node id=\"q\"/>"
                              "<edge source=\"q\" target=\"p\"/></graph></graphml>";
  struct Case {
    std::string base, text;
    std::vector<std::string> edges;
  };
  for (const Case &c :
       {Case{"g.gml", gml, {"x-y"}}, Case{"g.graphml", graphml, {"q-p"}},
        Case{"g.xml", graphml, {"q-p"}}, Case{"g.txt", "1 2\n", {"1-2"}},
        // No format in the name: the content decides.
        Case{"g", gml, {"x-y"}}, Case{"data", graphml, {"q-p"}}, Case{"edges", "1 2\n", {"1-2"}}}) {
    SCOPED_TRACE(c.base);
    const std::string path = file(c.base);
    writeFile(path, compressed(GetParam(), c.text));
    EXPECT_EQ(edgeNames(readFile(path)), c.edges);
  }
}

TEST_P(CompressedInput, AReaderThatStopsEarlyStopsTheThread) {
  const std::string path = file("g.edges");
  std::string text;
  for (int i = 0; i < 2000000; ++i) // 8 MB: more than the queue holds
    text += "a b\n";
  writeFile(path, compressed(GetParam(), text));
  for (int i = 0; i < 20; ++i) {
    InputSource source(path);
    char some[100];
    EXPECT_EQ(source.read(some, sizeof some), sizeof some);
  } // each destroyed while its thread waits for room in the queue
}

INSTANTIATE_TEST_SUITE_P(Codecs, CompressedInput, ::testing::ValuesIn(codecs),
                         [](const ::testing::TestParamInfo<Compression> &info) {
                           return std::string(vmr::graphio::compressionName(info.param));
                         });

// The magic bytes decide, not the name: a plain file named .gz is plain.
TEST(PlainInput, ACompressionSuffixOnPlainTextIsIgnored) {
  TempDir dir;
  writeFile(dir.path("g.edges.gz"), "a b\n");
  InputSource source(dir.path("g.edges.gz"));
  EXPECT_EQ(source.compression(), Compression::None);
  EXPECT_EQ(edgeNames(readFile(dir.path("g.edges.gz"))), std::vector<std::string>{"a-b"});
}

TEST(PlainInput, PeekedBytesAreReadAgain) {
  TempDir dir;
  const std::string text = bigEdgeList(std::size_t(1) << 20);
  writeFile(dir.path("g.edges"), text);
  InputSource source(dir.path("g.edges"));
  EXPECT_EQ(source.peek(100000), text.substr(0, 100000));
  std::string all;
  source.readAll(all);
  EXPECT_EQ(all, text);
}

// Shorter than any magic number, or the first bytes of one alone.
TEST(PlainInput, ShortFilesAreText) {
  TempDir dir;
  for (const std::string &text :
       {std::string(""), std::string("a b"), std::string("\x1F"), std::string("BZh")}) {
    writeFile(dir.path("g"), text);
    InputSource source(dir.path("g"));
    EXPECT_EQ(source.compression(), Compression::None);
    std::string all;
    source.readAll(all);
    EXPECT_EQ(all, text);
  }
}

} // namespace
