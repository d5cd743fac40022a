// Adjacency lists: networkx's adjlist and multiline adjlist, igraph's LGL,
// read as their writers mean them, and their refusals (message and line).
#include "graphio/Errors.h"
#include "graphio/adjacency/AdjacencyListReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::weightsOf;
using vmr::graphio::AdjacencyForm;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;
using Names = std::vector<std::string>;

namespace {

// Parses the text under the name g.adjlist, which is the prefix notes carry. Notes are dropped
// when no vector is given, and weights are ignored unless asked for.
LoadedGraph readAs(AdjacencyForm form, const std::string &text,
                   std::vector<std::string> *notes = nullptr, bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  return vmr::graphio::readAdjacencyList(
      form, text, "g.adjlist",
      [notes](const std::string &n) {
        if (notes != nullptr)
          notes->push_back(n);
      },
      options);
}

// One accepted text with everything it must produce; label becomes the test's name, so it must be
// unique and made of characters allowed in an identifier.
struct Form {
  const char *label;
  AdjacencyForm form;
  std::string text;
  Names nodes;
  Names edges;
  std::vector<double> weights; // read with weights when not empty
  Names notes;
};

class AdjacencyForms : public ::testing::TestWithParam<Form> {};

TEST_P(AdjacencyForms, ReadAsMeant) {
  const Form &c = GetParam();
  std::vector<std::string> notes;
  // Weights are requested only when the case lists some, so the cases without them are read with
  // the default options.
  LoadedGraph g = readAs(c.form, c.text, &notes, !c.weights.empty());
  EXPECT_EQ(nodeNames(g), c.nodes);
  EXPECT_EQ(edgeNames(g), c.edges);
  EXPECT_FALSE(g.directed);
  if (!c.weights.empty()) {
    EXPECT_EQ(weightsOf(g), c.weights);
  }
  EXPECT_EQ(notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjacencyForms,
    ::testing::Values(
        Form{"AdjlistWithNetworkxHeader",
             AdjacencyForm::AdjList,
             "#/usr/bin/prog\n# GMT Fri Dec 25 08:30:36 2026\n# \na b c\nc d\nd\nlone\n",
             {"a", "b", "c", "d", "lone"},
             {"a-b", "a-c", "c-d"},
             {},
             {}},
        Form{"AdjlistCommentCutsTheLine",
             AdjacencyForm::AdjList,
             "a b # c d\r\n\r\nb\ta\n",
             {"a", "b"},
             {"a-b", "b-a"},
             {},
             {}},
        Form{"MultilineWithData",
             AdjacencyForm::MultilineAdjList,
             "# header\na 2\nb {'weight': 2.5}\nc {}\nb 0\nc 1\nd {'weight': 1, 'color': 'red'}\n"
             "lone 0\n",
             {"a", "b", "c", "d", "lone"},
             {"a-b", "a-c", "c-d"},
             {2.5, 1, 1},
             {"g.adjlist:7: note: edge data other than the weight is not read"}},
        Form{"Lgl",
             AdjacencyForm::Lgl,
             "# a\nb 2\nc\n# b\n# d\n# c\na 0.5\n",
             {"a", "b", "c", "d"},
             {"a-b", "a-c", "c-a"},
             {2, 1, 0.5},
             {}}),
    [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.label); });

// One refused text with the line, counted from 1, and the exact message expected.
struct Bad {
  const char *label;
  AdjacencyForm form;
  std::string text;
  std::size_t line;
  std::string message;
};

class AdjacencyRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(AdjacencyRefuses, WithTheLineAndTheReason) {
  const Bad &c = GetParam();
  try {
    // Weights are requested, so that faults in edge data are reached and not skipped over.
    readAs(c.form, c.text, nullptr, true);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjacencyRefuses,
    ::testing::Values(
        Bad{"MultilineNotACount", AdjacencyForm::MultilineAdjList, "a b\n", 1,
            "'b' is not a count of neighbour lines"},
        Bad{"MultilineThreeFields", AdjacencyForm::MultilineAdjList, "a b c\n", 1,
            "a node line of a multiline adjacency list is 'NODE COUNT'"},
        Bad{"MultilineShort", AdjacencyForm::MultilineAdjList, "a 2\nb {}\n", 1,
            "node 'a' announces 1 more neighbour lines than the file has"},
        Bad{"MultilineBadData", AdjacencyForm::MultilineAdjList, "a 1\nb weight=2\n", 2,
            "'weight=2' is not the edge data networkx writes ({'weight': 2.5})"},
        Bad{"MultilineBadWeight", AdjacencyForm::MultilineAdjList, "a 1\nb {'weight': 'x'}\n", 2,
            "edge weight ''x'' is not a finite number >= 0"},
        Bad{"LglEdgeFirst", AdjacencyForm::Lgl, "a b\n", 1,
            "an LGL edge line before the first '# NODE' line: not an LGL file"},
        Bad{"LglThreeFields", AdjacencyForm::Lgl, "# a\nb 1 2\n", 2,
            "an LGL edge line is 'NEIGHBOUR [WEIGHT]'"},
        Bad{"LglHeaderWithoutName", AdjacencyForm::Lgl, "#\n", 1, "an LGL node line is '# NODE'"},
        Bad{"Nul", AdjacencyForm::AdjList, std::string("a\0 b\n", 5), 1,
            "NUL byte in a line (is this a binary file?)"}),
    [](const ::testing::TestParamInfo<Bad> &info) { return std::string(info.param.label); });

} // namespace
