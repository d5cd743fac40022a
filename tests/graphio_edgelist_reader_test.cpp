// The edge-list reader: what it accepts, in which order it creates nodes and
// edges, that input split anywhere reads the same, and how it refuses bad
// lines (message, line number).
#include "graphio/Errors.h"
#include "cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeList;
using clitest::edgeNames;
using clitest::nodeNames;
using vmr::graphio::InputError;
using Names = std::vector<std::string>;

TEST(EdgeListReader, ReadsSnapStyleFilesWithCommentsSeparatorsAndLineEnds) {
  std::string text = "\xEF\xBB\xBF# SNAP header\n"
                     "% another comment style\n"
                     "   # indented comment\n"
                     "\n"
                     "b a\r\n"
                     "a\t\tc\n"
                     "  c , d  \n"
                     "d d\n"
                     "b a"; // no final line end
  auto g = edgeList(text);
  EXPECT_EQ(nodeNames(g), (Names{"b", "a", "c", "d"}));
  // Repeated edges and self-loops are kept, in file order: b-a appears twice. Source and target
  // keep the order of the line although the graph is undirected.
  EXPECT_EQ(edgeNames(g), (Names{"b-a", "a-c", "c-d", "d-d", "b-a"}));
  EXPECT_FALSE(g.directed);
}

TEST(EdgeListReader, TokensAreNamesNotNumbers) {
  // Huge or odd numbers must not be taken as ids or sizes.
  auto g = edgeList("4294967295 18446744073709551616\n-1 007\n7 1e9\n");
  // The first two names are 2^32 - 1 and 2^64, the second too large for a 64-bit integer. 007 and
  // 7 stay two nodes because names are compared as text.
  EXPECT_EQ(nodeNames(g), (Names{"4294967295", "18446744073709551616", "-1", "007", "7", "1e9"}));
  EXPECT_EQ(g.graph->numberOfNodes(), 6u);
}

TEST(EdgeListReader, ExtraColumnsAreIgnoredWithOneNote) {
  std::vector<std::string> notes;
  auto g = edgeList("a b 1.5\nb c 2 x\nc a\n", &notes);
  EXPECT_EQ(edgeNames(g), (Names{"a-b", "b-c", "c-a"}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "g.edges:1: note: columns after the second are ignored (here and on later lines)");
}

TEST(EdgeListReader, InputSplitAnywhereReadsTheSame) {
  std::string text = "\xEF\xBB\xBF"
                     "alpha beta\r\n# c\nbeta gamma\n\ngamma alpha x\ndelta alpha";
  auto whole = edgeList(text);
  // The first cut visits each position, the second moves on from it in steps of three. That splits
  // the byte-order mark, the CR LF pair and the names, and gives empty blocks where the cuts meet
  // or touch an end, which must change nothing.
  for (std::size_t cut1 = 0; cut1 <= text.size(); ++cut1)
    for (std::size_t cut2 = cut1; cut2 <= text.size(); cut2 += 3) {
      vmr::graphio::EdgeListParser p("g.edges", nullptr);
      p.feed(text.data(), cut1);
      p.feed(text.data() + cut1, cut2 - cut1);
      p.feed(text.data() + cut2, text.size() - cut2);
      auto g = p.finish();
      ASSERT_EQ(nodeNames(g), nodeNames(whole)) << cut1 << " " << cut2;
      ASSERT_EQ(edgeNames(g), edgeNames(whole)) << cut1 << " " << cut2;
    }
}

TEST(EdgeListReader, EmptyAndCommentOnlyInputsGiveAnEmptyGraph) {
  for (std::string text : {"", "\xEF\xBB\xBF", "# only\n\n% comments\n"}) {
    auto g = edgeList(text);
    EXPECT_EQ(g.nodeCount(), 0u);
    EXPECT_EQ(g.graph->numberOfEdges(), 0u);
  }
  // A truncated byte-order mark is an ordinary (one-token) line.
  EXPECT_THROW(edgeList("\xEF\xBB"), InputError);
}

// An input and its expected refusal. Lines count from 1, blank ones included, and the message
// stands without file name or line number, which the error reports separately.
struct BadEdgeList {
  const char *label;
  std::string text;
  std::size_t line;
  std::string message;
};

class EdgeListRefuses : public ::testing::TestWithParam<BadEdgeList> {};

TEST_P(EdgeListRefuses, WithTheLineAndTheReason) {
  const BadEdgeList &c = GetParam();
  try {
    edgeList(c.text);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.file(), "g.edges");
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// The bounds are 65536 bytes for a name and 4194304, 4 MiB, for a line; the name case is one byte
// over. The NUL case passes its length of 10, since a string made from the bare literal would end
// at the NUL. In the last case both names are short and the blanks alone exceed the bound, so it
// is the bytes of the line that count.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeListRefuses,
    ::testing::Values(
        BadEdgeList{"OneToken", "a b\n\nlonely\n", 3,
                    "only one node name on the line; an edge needs a source and a target"},
        BadEdgeList{"OneTokenAndSeparators", "a b\n , \t x ,\n", 2,
                    "only one node name on the line; an edge needs a source and a target"},
        BadEdgeList{"NulInName", std::string("a b\nc\0d e\n", 10), 2,
                    "NUL byte in a node name (is this a binary file?)"},
        BadEdgeList{"NameTooLong", "a " + std::string(65537, 'n') + "\n", 1,
                    "node name is longer than 65536 bytes"},
        BadEdgeList{"TenMegabyteSingleLine", "a b\n" + std::string(10u << 20, 'x'), 2,
                    "line is longer than 4194304 bytes"},
        BadEdgeList{"LongLineWithLineEnd", "a " + std::string(5u << 20, ' ') + "b\n", 1,
                    "line is longer than 4194304 bytes"}),
    [](const ::testing::TestParamInfo<BadEdgeList> &info) {
      return std::string(info.param.label);
    });

TEST(EdgeListReader, ALongLineSplitAcrossFeedsIsRefusedAsSoonAsItPassesTheBound) {
  vmr::graphio::EdgeListParser p("g.edges", nullptr);
  std::string block(1u << 20, 'y');
  try {
    // Four blocks make exactly 4194304 bytes, which is still allowed; the fifth passes the bound.
    // As finish is not called, the refusal has to come from feed, before a line end is seen, which
    // keeps an endless line from piling up in memory.
    for (int i = 0; i < 10; ++i)
      p.feed(block.data(), block.size()); // 10 MiB, no line end
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), 1u);
    EXPECT_STREQ(e.what(), "line is longer than 4194304 bytes");
  }
}
