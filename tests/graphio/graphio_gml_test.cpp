// GML: the reader on files as networkx, igraph and Gephi write them, its
// refusals (message and line), and the writer, read back by the reader.
#include "graphio/Errors.h"
#include "graphio/gml/GmlReader.h"
#include "graphio/gml/GmlWriter.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeList;
using clitest::edgeNames;
using clitest::nodeNames;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::NodeResult;
using Names = std::vector<std::string>;

namespace {

// Gives the text the file name "g.gml", with which the notes begin. Notes are dropped when the
// caller passes no list.
LoadedGraph gml(const std::string &text, std::vector<std::string> *notes = nullptr) {
  return vmr::graphio::readGml(text, "g.gml", [notes](const std::string &n) {
    if (notes != nullptr)
      notes->push_back(n);
  });
}

// Writes to memory, so that the text can be searched and read again by gml().
std::string written(const LoadedGraph &g, const NodeResult &r) {
  vmr::graphio::StringSink sink;
  vmr::graphio::writeGml(sink, g, r);
  return sink.text();
}

} // namespace

TEST(GmlReader, ReadsTheNetworkxForm) {
  // The same kind of list appears spread over lines and on a single line, since line breaks mean
  // nothing between GML tokens. The club key is one the checks do not look at; it must not disturb
  // the reading of the node.
  auto g = gml("graph [\n"
               "  directed 0\n"
               "  node [\n    id 0\n    label \"Mr Hi\"\n    club \"Mr. Hi\"\n  ]\n"
               "  node [\n    id 1\n    label \"Officer\"\n  ]\n"
               "  node [ id 2 label \"x\" ]\n"
               "  edge [\n    source 0\n    target 1\n    weight 4.5\n  ]\n"
               "  edge [ source 2 target 2 ]\n"
               "]\n");
  EXPECT_EQ(nodeNames(g), (Names{"Mr Hi", "Officer", "x"}));
  // The edge from x to itself has to survive as a loop.
  EXPECT_EQ(edgeNames(g), (Names{"Mr Hi-Officer", "x-x"}));
  EXPECT_FALSE(g.directed);
}

TEST(GmlReader, ReadsIgraphAndGephiFormsWithNestedAttributesAndComments) {
  // igraph: Creator line, no labels, ids not from 0; Gephi: graphics lists,
  // real-valued attributes, comments.
  auto g = gml("Creator \"igraph version 0.10\" Version 1\n"
               "# a comment [ with brackets ]\n"
               "graph [ directed 1 name \"net\"\n"
               "  node [ id 10 graphics [ x -1.5e2 y .5 fill \"#ff0000\" inner [ a 1 ] ] ]\n"
               "  node [ id +20 value -INF score NAN ]\n"
               "  edge [ source 20 target 010 ]\n"
               "]\n");
  // Without a label the id gives the name, as a number and not as it was typed: +20 becomes "20".
  EXPECT_EQ(nodeNames(g), (Names{"10", "20"}));
  // The target 010 is node 10. A leading zero does not make the number octal, which would give 8
  // and an undeclared node.
  EXPECT_EQ(edgeNames(g), (Names{"20-10"}));
  EXPECT_TRUE(g.directed);
}

TEST(GmlReader, StringIdsEntitiesAndEdgesBeforeTheirNodes) {
  // The text starts with a UTF-8 byte order mark, which must be skipped before the first key. The
  // edge comes before both of its nodes, so its ends can be resolved only after the whole list has
  // been read.
  auto g = gml("\xEF\xBB\xBFgraph [\n"
               "  edge [ source \"b\" target \"a\" ]\n"
               "  node [ id \"a\" label \"caf&#233; &amp; &quot;bar&quot; &#x1F600; &bogus;\" ]\n"
               "  node [ id \"b\" ]\n"
               "]");
  // &#233; and &#x1F600; become UTF-8, two and four bytes long, while the unknown &bogus; stays as
  // it is written.
  EXPECT_EQ(nodeNames(g), (Names{"caf\xC3\xA9 & \"bar\" \xF0\x9F\x98\x80 &bogus;", "b"}));
  EXPECT_EQ(g.graph->numberOfEdges(), 1u);
  // Indexes follow the node lists, so "b" is 1. Had the edge created its nodes on first mention,
  // "b" would be 0.
  EXPECT_EQ(g.indexOf(g.graph->source(g.graph->edges()[0])), 1u);
}

TEST(GmlReader, ClashingLabelsFallBackToIdsWithANote) {
  std::vector<std::string> notes;
  auto g = gml("graph [ node [ id 1 label \"same\" ] node [ id 2 label \"same\" ]\n"
               "node [ id 3 ] edge [ source 1 target 2 ] ]",
               &notes);
  // One clash renames every node, not just the two involved, so that names from labels and names
  // from ids are never mixed in one graph.
  EXPECT_EQ(nodeNames(g), (Names{"1", "2", "3"}));
  // Ends the test on a wrong count, since the next check reads notes[0].
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "g.gml:1: note: another node already has the name 'same'; every node is "
                      "named by its id");
}

// A line of 0 stands for a fault of the file as a whole, as when it has no graph at all.
struct BadGml {
  const char *label;
  std::string text;
  std::size_t line;
  std::string message;
};

class GmlRefuses : public ::testing::TestWithParam<BadGml> {};

TEST_P(GmlRefuses, WithTheLineAndTheReason) {
  const BadGml &c = GetParam();
  try {
    // The notes are not collected, as a refusal is judged by its exception alone.
    gml(c.text);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

std::string nested(int depth) {
  std::string s = "graph [\n";
  for (int i = 1; i < depth; ++i)
    s += "a [ ";
  for (int i = 1; i < depth; ++i)
    s += "] ";
  return s + "\n]\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GmlRefuses,
    ::testing::Values(
        BadGml{"NoGraph", "Creator \"x\"\n", 0, "no 'graph [ ... ]' in the file"},
        BadGml{"GraphNotAList", "graph 5\n", 1, "graph must be a list '[ ... ]'"},
        BadGml{"UnclosedGraph", "graph [\n node [ id 1 ]\n", 1,
               "graph list opened here is never closed"},
        BadGml{"UnclosedNode", "graph [\n\n node [ id 1\n", 3,
               "node list opened here is never closed"},
        BadGml{"UnterminatedString", "graph [\n node [ id 1 label \"abc\n\n", 2,
               "unterminated string"},
        BadGml{"NodeWithoutId", "graph [\n node [ label \"a\" ]\n]", 2, "node without an id"},
        BadGml{"DuplicateId", "graph [\n node [ id 1 ]\n node [ id 01 ]\n]", 3,
               "duplicate node id '1' (first declared on line 2)"},
        BadGml{"UndeclaredNode", "graph [\n node [ id 1 ]\n edge [ source 1 target 2 ]\n]", 3,
               "edge names node id '2', which no node declares"},
        BadGml{"EdgeWithoutTarget", "graph [ node [ id 1 ]\n edge [\n source 1 ] ]", 2,
               "edge without a target"},
        BadGml{"EmptyId", "graph [\n node [ id \"\" label \"a\" ]\n]", 2, "node id is empty"},
        BadGml{"EmptySource", "graph [ node [ id 1 ]\n edge [ source \"\" target 1 ] ]", 2,
               "edge source is empty"},
        BadGml{"RealId", "graph [ node [ id 1.5 ] ]", 1,
               "node id must be an integer or a string, found '1.5'"},
        BadGml{"ListAsId", "graph [ node [ id [ 1 ] ] ]", 1,
               "node id must be an integer or a string, found '['"},
        BadGml{"UnexpectedCharacter", "graph [\n node [ id 1 @ ]\n]", 2,
               "unexpected character '@'"},
        BadGml{"BinaryByte", std::string("graph [\n\0", 9), 2, "unexpected character 0x00"},
        BadGml{"MalformedNumber", "graph [ node [ id 12ab ] ]", 1, "malformed number"},
        BadGml{"KeyWithoutValue", "graph [ node [ id 1 label ] ]", 1,
               "node label must be a string, found ']'"},
        BadGml{"SkippedKeyWithoutValue", "graph [ node [ id 1 color ] ]", 1,
               "key 'color' has no value"},
        BadGml{"ValueWithoutKey", "graph [ 5 ]", 1, "expected a key, found '5'"},
        BadGml{"TooDeep", nested(65), 2, "lists nested more than 64 deep"},
        BadGml{"LabelTooLong", "graph [ node [ id 1 label \"" + std::string(65537, 'l') + "\" ] ]",
               1, "node label is longer than 65536 bytes"}),
    [](const ::testing::TestParamInfo<BadGml> &info) { return std::string(info.param.label); });

TEST(GmlReader, NestingUpToTheBoundIsRead) {
  auto g = gml(nested(64));
  // The lists hold no node, so an accepted file gives an empty graph; the case one level deeper is
  // refused above.
  EXPECT_EQ(g.nodeCount(), 0u);
}

TEST(GmlReader, ADeeplyNestedHugeInputIsRefusedWithoutRecursion) {
  // About a million opening brackets, 1 << 20. A reader that called itself for each of them could
  // run out of stack and take the whole test program down, which no EXPECT could report. Only the
  // type of the refusal is checked, not its message.
  std::string deep = "graph [ x " + std::string(1u << 20, '[');
  EXPECT_THROW(gml(deep), InputError);
}

TEST(GmlWriter, WritesWhatTheReaderReadsBackNamesEscaped) {
  // Nodes are numbered by first mention: plain 0, "quoted" 1, AT&T 2, café 3. The quotes belong to
  // the name, and "plain plain" is a loop.
  auto g = edgeList("plain \"quoted\"\nAT&T caf\xC3\xA9\nplain plain\ncaf\xC3\xA9 \"quoted\"\n");
  NodeResult r{"community", true, {0, 1, 2, 1}};
  std::string text = written(g, r);
  // The character is read as unsigned on purpose: where char is signed, a byte such as 0xC3 would
  // be negative and pass the comparison with 0x80.
  for (unsigned char c : text)
    ASSERT_LT(c, 0x80) << "GML written must be ASCII";
  EXPECT_NE(text.find("label \"&quot;quoted&quot;\""), std::string::npos) << text;
  EXPECT_NE(text.find("label \"AT&amp;T\""), std::string::npos) << text;
  EXPECT_NE(text.find("label \"caf&#233;\""), std::string::npos) << text;
  // AT&T has index 2 and the only community 2, so this shows that the values reach the text.
  EXPECT_NE(text.find("community 2"), std::string::npos);
  // A loop is not a parallel edge, so the marker must be absent here.
  EXPECT_EQ(text.find("multigraph"), std::string::npos);

  auto back = gml(text);
  EXPECT_EQ(nodeNames(back), nodeNames(g));
  EXPECT_EQ(edgeNames(back), edgeNames(g));
  EXPECT_EQ(back.directed, g.directed);
}

TEST(GmlWriter, MarksParallelEdgesAndWritesRealsNetworkxCanRead) {
  // In an undirected graph the two lines join the same pair, which makes the edges parallel.
  auto g = edgeList("a b\nb a\n");
  NodeResult r{"value", false, {3, std::numeric_limits<double>::quiet_NaN()}};
  std::string text = written(g, r);
  EXPECT_NE(text.find("multigraph 1"), std::string::npos);
  // A whole measure needs the ".0", since GML tells a real from an integer by its decimal point. A
  // value that is not a number is written in capitals, NAN.
  EXPECT_NE(text.find("value 3.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("value NAN\n"), std::string::npos) << text;
  EXPECT_TRUE(vmr::graphio::hasParallelEdges(g));
  g.directed = true; // a->b and b->a differ in a directed graph
  EXPECT_FALSE(vmr::graphio::hasParallelEdges(g));
}

TEST(GmlWriter, NamesThatWouldReadBackAsOneAreRefused) {
  // A byte that is not UTF-8 is written as its Latin-1 character, so a lone
  // 0xE9 reads back as U+00E9: alone that is fine, next to a real U+00E9 the
  // file would hold one label twice.
  NodeResult r{"community", true, {0, 0}};
  auto alone = edgeList("\xE9 x\n");
  // The byte 0xE9 comes back as the two bytes of U+00E9, so the name changes its encoding on the
  // round trip, though not its character.
  EXPECT_EQ(nodeNames(gml(written(alone, r))), (Names{"\xC3\xA9", "x"}));
  auto both = edgeList("\xE9 \xC3\xA9\n");
  vmr::graphio::StringSink sink;
  try {
    vmr::graphio::writeGml(sink, both, r);
    FAIL() << "written";
  } catch (const vmr::graphio::FormatError &e) {
    // The message shows the stray byte as the visible text \xE9, so that it stays readable and can
    // be told from the proper é beside it.
    EXPECT_EQ(std::string(e.what()),
              "node names '\xC3\xA9' and '\\xE9' cannot both be written to GML: a name that is not "
              "UTF-8 is written as its Latin-1 reading, and the two would read back the same");
  }
  // The clash must be found before anything is written, so the refusal leaves no partial file
  // behind.
  EXPECT_EQ(sink.text(), "");
}
