// Pajek: the reader on files networkx and igraph wrote (tests/fixtures), the
// forms of the format it accepts, and its refusals (message and line).
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/pajek/PajekReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::readFile;
using clitest::weightsOf;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;
using vmr::graphio::Setting;
using Names = std::vector<std::string>;

namespace {

// Parses text held in memory under the name "g.net", which is why expected notes start with
// "g.net:" and a line number. Notes go to the caller's vector in the order they are raised, or are
// dropped when it is null. Weights are off unless asked for, and that changes both the notes and
// which inputs are refused.
LoadedGraph pajek(const std::string &text, std::vector<std::string> *notes = nullptr,
                  bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  return vmr::graphio::readPajek(
      text, "g.net",
      [notes](const std::string &n) {
        if (notes != nullptr)
          notes->push_back(n);
      },
      options);
}

// The macro must expand to a string literal, because it is joined to the literal after it before
// the + is applied.
std::string fixture(const std::string &name) {
  return readFile(VEMORA_SOURCE_DIR "/tests/fixtures/" + name);
}

} // namespace

TEST(PajekReader, ReadsNetworkxKarateWithItsWeights) {
  std::vector<std::string> notes;
  LoadedGraph g = pajek(fixture("karate-networkx.net"), &notes, true);
  ASSERT_EQ(g.nodeCount(), 34u);
  EXPECT_EQ(g.name(0), "0");
  // Pajek numbers vertices from 1, so the last vertex is number 34. The name "33" can only come
  // from its label, not from its number.
  EXPECT_EQ(g.name(33), "33");
  EXPECT_FALSE(g.directed);
  ASSERT_EQ(g.graph->numberOfEdges(), 78u);
  EXPECT_EQ(edgeNames(g)[0], "0-1");
  std::vector<double> w = weightsOf(g);
  EXPECT_EQ(w[0], 4.0); // networkx's karate_club_graph: weight of 0-1
  EXPECT_EQ(w[1], 5.0);
  // The whole list is compared: one note stands for all the lines with extra fields, and with
  // weights read there is no note about ignoring them.
  EXPECT_EQ(notes, (Names{"g.net:2: note: coordinates, shapes and parameters after a vertex "
                          "label or an edge weight are not read"}));
}

TEST(PajekReader, WithoutWeightsOneNoteSaysTheyAreIgnored) {
  std::vector<std::string> notes;
  LoadedGraph g = pajek(fixture("lesmis-networkx.net"), &notes);
  EXPECT_EQ(g.nodeCount(), 77u);
  EXPECT_EQ(g.graph->numberOfEdges(), 254u);
  EXPECT_EQ(g.name(0), "Napoleon");
  // Weights that were not asked for leave a null pointer, not an array of ones.
  EXPECT_EQ(g.weights, nullptr);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1], "g.net:80: note: the edges have weights, which are ignored without " +
                          hint(Setting::Weights));
}

TEST(PajekReader, QuotedLabelsAsNetworkxAndIgraphMeantThem) {
  LoadedGraph nx = pajek(fixture("quotes-networkx.net"), nullptr, true);
  EXPECT_TRUE(nx.directed);
  EXPECT_EQ(nodeNames(nx), (Names{"a b", "say \"hi\"", "c", "lone"}));
  EXPECT_EQ(edgeNames(nx), (Names{"a b-say \"hi\"", "c-a b"}));
  EXPECT_EQ(weightsOf(nx), (std::vector<double>{2.5, 1.0}));
  LoadedGraph ig = pajek(fixture("names-igraph.net"), nullptr, true);
  EXPECT_TRUE(ig.directed);
  EXPECT_EQ(nodeNames(ig), (Names{"Ann Lee", "Bob", "Cy"}));
  // The self-loop on Cy is kept as an edge, and in the weights below a 0 stays a value and does
  // not remove its edge.
  EXPECT_EQ(edgeNames(ig), (Names{"Ann Lee-Bob", "Bob-Cy", "Cy-Ann Lee", "Cy-Cy"}));
  EXPECT_EQ(weightsOf(ig), (std::vector<double>{1, 2.5, 0, 4}));
}

// One accepted text and everything expected from it. The label becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores. Edges are written "from-to" in the
// order of the graph's edges.
struct PajekForm {
  const char *label;
  std::string text;
  Names nodes;
  Names edges;
  bool directed;
  Names notes;
};

class PajekForms : public ::testing::TestWithParam<PajekForm> {};

// Weights are not requested here, so a case whose edges carry them must expect the note saying so.
// Notes are compared in full, so an empty list asserts that the reader stayed silent.
TEST_P(PajekForms, ReadAsMeant) {
  const PajekForm &c = GetParam();
  std::vector<std::string> notes;
  LoadedGraph g = pajek(c.text, &notes);
  EXPECT_EQ(nodeNames(g), c.nodes);
  EXPECT_EQ(edgeNames(g), c.edges);
  EXPECT_EQ(g.directed, c.directed);
  EXPECT_EQ(notes, c.notes);
}

// In "LinesInAnyOrderAndCase" vertex 2 has no line and is named by its number, and the edge "3 1"
// keeps its written order as c-a a. In "Lists" the line "1 2 3" joins 1 to both 2 and 3; the later
// arc makes the graph directed, so it yields 1-2, 2-1, 1-3, 3-1 before 4-1. In "ClashingLabels"
// the second x renames every node, so y becomes 2 as well. In the networkx case, "say "hi"" ends
// at the second of its two adjacent quotes, giving say "hi" as the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PajekForms,
    ::testing::Values(
        PajekForm{"VerticesWithoutLines",
                  "*Vertices 3\n*Edges\n1 2\n2 3\n",
                  {"1", "2", "3"},
                  {"1-2", "2-3"},
                  false,
                  {}},
        PajekForm{"LinesInAnyOrderAndCase",
                  "% c\n*network x\n*VERTICES 3\n3 c\n1 \"a a\"\n\n*edges\n3 1\n",
                  {"a a", "2", "c"},
                  {"c-a a"},
                  false,
                  {}},
        PajekForm{"CrOnlyAndCrlf",
                  "*Vertices 2\r1 a\r\n2 b\r*Arcs\r1 2\r2 1\r",
                  {"a", "b"},
                  {"a-b", "b-a"},
                  true,
                  {}},
        PajekForm{"Lists",
                  "*Vertices 4\n*Edgeslist\n1 2 3\n*Arcslist\n4 1\n",
                  {"1", "2", "3", "4"},
                  {"1-2", "2-1", "1-3", "3-1", "4-1"},
                  true,
                  {"g.net:3: note: the file has arcs, so the graph is directed: each edge of an "
                   "'*Edges' section is read as two arcs, one each way"}},
        PajekForm{"ClashingLabels",
                  "*Vertices 3\n1 x\n2 y\n3 x\n*Edges\n1 3\n",
                  {"1", "2", "3"},
                  {"1-3"},
                  false,
                  {"g.net:4: note: another node already has the name 'x'; every node is named "
                   "by its number"}},
        PajekForm{"ProjectSectionsEndTheNetwork",
                  "*Vertices 2\n*Edges\n1 2\n*Partition p\n*Vertices 2\n1 9\n",
                  {"1", "2"},
                  {"1-2"},
                  false,
                  {"g.net:4: note: only the network is read: the '*Partition' section and what "
                   "follows are not"}},
        PajekForm{"UnclosedQuote", "*Vertices 1\n1 \"open label\n", {"open label"}, {}, false, {}},
        // Quotes inside a label, as networkx writes them (bare) and igraph
        // (escaped, with escaped backslashes).
        PajekForm{"InnerQuotesAsNetworkxWritesThem",
                  "*vertices 3\n1 \"Carol \"CJ\" Doe\" 0.0 0.0 ellipse\n2 \"say \"hi\"\" 0.0 0.0 "
                  "ellipse\n3 \"x y\" 0.0 0.0 ellipse\n*edges\n1 2 1.0\n2 3 1.0\n",
                  {"Carol \"CJ\" Doe", "say \"hi\"", "x y"},
                  {"Carol \"CJ\" Doe-say \"hi\"", "say \"hi\"-x y"},
                  false,
                  {"g.net:2: note: coordinates, shapes and parameters after a vertex label or an "
                   "edge weight are not read",
                   "g.net:6: note: the edges have weights, which are ignored without " +
                       hint(Setting::Weights)}},
        PajekForm{"InnerQuotesAsIgraphWritesThem",
                  "*Vertices 3\n1 \"Carol \\\"CJ\\\" Doe\"\n2 \"a\\\\b\"\n3 \"plain\"\n*Edges\n1 "
                  "2\n2 3\n",
                  {"Carol \"CJ\" Doe", "a\\b", "plain"},
                  {"Carol \"CJ\" Doe-a\\b", "a\\b-plain"},
                  false,
                  {}},
        PajekForm{"Empty", "*Vertices 0\n", {}, {}, false, {}}),
    [](const ::testing::TestParamInfo<PajekForm> &info) { return std::string(info.param.label); });

struct BadPajek {
  const char *label;
  std::string text;
  bool weights;
  std::size_t line;
  std::string message;
};

class PajekRefuses : public ::testing::TestWithParam<BadPajek> {};

// The line is checked through line() and the text through what(), so expected messages carry no
// file name or line prefix. An exception of another type is not caught here and fails the test.
TEST_P(PajekRefuses, WithTheLineAndTheReason) {
  const BadPajek &c = GetParam();
  try {
    pajek(c.text, nullptr, c.weights);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PajekRefuses,
    ::testing::Values(
        BadPajek{"Empty", "", false, 0, "no '*Vertices' line: not a Pajek network"},
        BadPajek{"EdgeListText", "a b\nc d\n", false, 1,
                 "a line before '*Vertices': not a Pajek network"},
        BadPajek{"NoCount", "*Vertices\n", false, 1,
                 "'*Vertices' must be followed by the number of vertices"},
        BadPajek{"EdgesFirst", "*Edges\n1 2\n", false, 1, "'*Edges' before '*Vertices'"},
        BadPajek{"OutOfRange", "*Vertices 2\n*Edges\n1 3\n", false, 3,
                 "vertex number 3 is not between 1 and 2"},
        BadPajek{"Zero", "*Vertices 2\n0 a\n", false, 2, "vertex number 0 is not between 1 and 2"},
        BadPajek{"NotANumber", "*Vertices 2\n*Arcs\n1 b\n", false, 3, "'b' is not a vertex number"},
        BadPajek{"OneEnd", "*Vertices 2\n*Arcs\n1\n", false, 3,
                 "an edge line needs two vertex numbers"},
        BadPajek{"SecondLine", "*Vertices 2\n1 a\n1 b\n", false, 3,
                 "vertex 1 has a second line (the first is line 2)"},
        BadPajek{"Matrix", "*Vertices 2\n*Matrix\n0 1\n1 0\n", false, 2,
                 "Pajek '*Matrix' sections are not read; write the network with '*Edges' or "
                 "'*Arcs'"},
        BadPajek{"UnknownSection", "*Vertices 2\n*Bogus\n", false, 2,
                 "unknown Pajek section '*Bogus'"},
        BadPajek{"Nul", std::string("*Vertices 2\n1 a\0b\n", 17), false, 2,
                 "NUL byte in a line (is this a binary file?)"},
        BadPajek{"TooManyVertices", "*Vertices 4000000000\n", false, 1,
                 "'*Vertices 4000000000' declares more vertices than a file of 21 bytes may (at "
                 "most 1048912)"},
        BadPajek{"NegativeWeight", "*Vertices 2\n*Edges\n1 2 -1\n", true, 3,
                 "edge weight '-1' is not a finite number >= 0"},
        BadPajek{"NanWeight", "*Vertices 2\n*Edges\n1 2 nan\n", true, 3,
                 "edge weight 'nan' is not a finite number >= 0"},
        BadPajek{"WordWeight", "*Vertices 2\n*Edges\n1 2\n2 1 heavy\n", true, 4,
                 "edge weight 'heavy' is not a finite number >= 0"}),
    [](const ::testing::TestParamInfo<BadPajek> &info) { return std::string(info.param.label); });

// The counterpart of the "WordWeight" refusal: with weights off, the "c" in the weight's place is
// not parsed as a number, so the edge is kept. The single note is the one about parameters, not
// the one about ignored weights, since the file has none.
TEST(PajekReader, WithoutWeightsAWordAfterTheEndsIsAParameter) {
  std::vector<std::string> notes;
  LoadedGraph g = pajek("*Vertices 2\n*Edges\n1 2 c Blue\n", &notes);
  EXPECT_EQ(g.graph->numberOfEdges(), 1u);
  EXPECT_EQ(notes, (Names{"g.net:3: note: coordinates, shapes and parameters after a vertex "
                          "label or an edge weight are not read"}));
}
