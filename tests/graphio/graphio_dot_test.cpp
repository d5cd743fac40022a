// DOT: the forms of the language the reader accepts (chains, subgraphs as
// edge ends, defaults, quoting, comments, one line or many), what it keeps
// (names, labels, weights, direction), and its refusals (message and line).
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/dot/DotReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::weightsOf;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;
using vmr::graphio::Setting;
using Names = std::vector<std::string>;

namespace {

// Reads text under the fixed name g.dot, which is why the expected notes begin with "g.dot:" and a
// line number. With notes null the callback drops what it is given. A refusal is not caught here:
// the InputError passes through to the calling test, which inspects it.
LoadedGraph dot(const std::string &text, std::vector<std::string> *notes = nullptr,
                bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  return vmr::graphio::readDot(
      text, "g.dot",
      [notes](const std::string &n) {
        if (notes != nullptr)
          notes->push_back(n);
      },
      options);
}

// The values of a string column, "-" for an element without one.
Names column(const vmr::graphio::AttributeTable &table, const char *name, std::size_t count) {
  // Filling with "-" first means that a column the table lacks gives count dashes, and not an
  // empty or shorter list.
  Names out(count, "-");
  // The column is sparse: its entry k belongs to the element indexAt(k), so k itself is no node or
  // edge index. count must be above the largest such index, since the write into out is not
  // range-checked.
  if (const vmr::graphio::AttributeColumn *c = table.find(name))
    for (std::size_t k = 0; k < c->size(); ++k)
      out[c->indexAt(k)] = std::string(c->valueAt(k).text);
  return out;
}

// One accepted text and all that the reader must make of it. The label ends up in the test's name,
// so it has to be unique and made of letters, digits and underscores.
struct DotForm {
  const char *label;
  std::string text;
  Names nodes;
  // Each edge is its two names joined by a hyphen, so a name that itself begins with one shows
  // two: 'say "hi"--1.5' runs from 'say "hi"' to '-1.5'.
  Names edges;
  bool directed;
  // Complete notes in the order given, with file and line. An empty list demands that the reader
  // stayed silent.
  Names notes;
};

class DotForms : public ::testing::TestWithParam<DotForm> {};

// Weights are off for these forms, so a weight in a text would show up as a note and not as a
// value.
TEST_P(DotForms, ReadAsMeant) {
  const DotForm &c = GetParam();
  std::vector<std::string> notes;
  LoadedGraph g = dot(c.text, &notes);
  EXPECT_EQ(nodeNames(g), c.nodes);
  EXPECT_EQ(edgeNames(g), c.edges);
  EXPECT_EQ(g.directed, c.directed);
  EXPECT_EQ(notes, c.notes);
}

// An edge between groups joins each node of one to each of the other: {a b} -- c gives a-c and
// b-c. The subgraph d; e -- f makes its own e-f before d-g, e-g and f-g. In a strict graph b -- a
// repeats a -- b and adds nothing, while a strict digraph keeps b -> a beside a -> b. A name
// attribute replaces the ID, so 1 -- 0 with names bob and ann reads bob-ann.
INSTANTIATE_TEST_SUITE_P(
    Cases, DotForms,
    ::testing::Values(
        DotForm{
            "OneLineChain", "graph { a -- b -- c; }", {"a", "b", "c"}, {"a-b", "b-c"}, false, {}},
        DotForm{"DigraphChainWithoutSemicolons",
                "digraph G {\n a -> b\n b -> c -> a\n}\n",
                {"a", "b", "c"},
                {"a-b", "b-c", "c-a"},
                true,
                {}},
        DotForm{"KeywordsInAnyCaseAndStrict",
                "STRICT Graph { a -- b; b -- a; a -- b; a -- a }",
                {"a", "b"},
                {"a-b", "a-a"},
                false,
                {}},
        DotForm{"StrictDigraphKeepsBothWays",
                "strict digraph { a -> b; b -> a; a -> b }",
                {"a", "b"},
                {"a-b", "b-a"},
                true,
                {}},
        DotForm{"SubgraphsAsEdgeEnds",
                "graph { {a b} -- c; subgraph cluster_0 { d; e -- f } -- {g} }",
                {"a", "b", "c", "d", "e", "f", "g"},
                {"a-c", "b-c", "e-f", "d-g", "e-g", "f-g"},
                false,
                {}},
        DotForm{"NamedSubgraphReferredToAgain",
                "graph { subgraph s { a; b } c; subgraph s -- c }",
                {"a", "b", "c"},
                {"a-c", "b-c"},
                false,
                {}},
        DotForm{"QuotedIdsNumeralsAndHtml",
                "graph { \"a b\" -- \"say \\\"hi\\\"\" -- -1.5 -- .5 -- <<b>x</b>> -- \"con\" + "
                "\"cat\" -- \"back\\slash\" }",
                {"a b", "say \"hi\"", "-1.5", ".5", "<b>x</b>", "concat", "back\\slash"},
                {"a b-say \"hi\"", "say \"hi\"--1.5", "-1.5-.5", ".5-<b>x</b>", "<b>x</b>-concat",
                 "concat-back\\slash"},
                false,
                {}},
        DotForm{"CommentsAndLineContinuation",
                "# cpp line\n/* a\n comment */ graph { // to the end\n \"long\\\nname\" -- b "
                "/* inline */ }\n",
                {"longname", "b"},
                {"longname-b"},
                false,
                {}},
        DotForm{"PortsAndGraphAttributes",
                "digraph { rankdir=LR; graph [bgcolor=red]; a:p1:n -> b:s }",
                {"a", "b"},
                {"a-b"},
                true,
                {}},
        DotForm{"IsolatedNodesAndCrlf",
                "graph {\r\n lone\r\n a -- b\r\n}\r\n",
                {"lone", "a", "b"},
                {"a-b"},
                false,
                {}},
        DotForm{"IgraphNames",
                "graph {\n  0 [\n    name=ann\n  ];\n  1 [\n    name=bob\n  ];\n\n  1 -- 0;\n}\n",
                {"ann", "bob"},
                {"bob-ann"},
                false,
                {}},
        DotForm{"OtherAttributesNoted",
                "graph { a [color=red]; a -- b [style=dotted] }",
                {"a", "b"},
                {"a-b"},
                false,
                {"g.dot:1: note: attributes other than a node's name and label and an edge's "
                 "weight and label are not read"}},
        DotForm{"SecondGraphNoted",
                "graph { a -- b }\ngraph { c -- d }\n",
                {"a", "b"},
                {"a-b"},
                false,
                {"g.dot:2: note: only the first graph of the file is read"}}),
    [](const ::testing::TestParamInfo<DotForm> &info) { return std::string(info.param.label); });

// Defaults hold from where they are set to the end of their scope. The edge default 2 reaches a ->
// b, the subgraph's 0.5 and its label reach b -> c, and c -> a gives its own 3.25 and has no
// label, as the subgraph's defaults ended with it.
TEST(DotReader, WeightsAndLabelsWithTheirDefaults) {
  std::vector<std::string> notes;
  LoadedGraph g = dot("digraph {\n node [label=\"\\N\"]\n a [label=\"Ann\"]\n edge [weight=2]\n"
                      " a -> b\n subgraph { edge [weight=0.5, label=in] b -> c }\n"
                      " c -> a [weight=3.25]\n}\n",
                      &notes, true);
  EXPECT_EQ(nodeNames(g), (Names{"a", "b", "c"}));
  EXPECT_EQ(weightsOf(g), (std::vector<double>{2, 0.5, 3.25}));
  // In DOT the label \N stands for the node's own name. As a default it adds nothing to b and c,
  // which must therefore have no label at all, while a keeps the one set on it.
  EXPECT_EQ(column(g.attributes.nodes, "label", 3), (Names{"Ann", "-", "-"}));
  EXPECT_EQ(column(g.attributes.edges, "label", 3), (Names{"-", "in", "-"}));
  EXPECT_TRUE(notes.empty());
  // Without --weights: one note, at the first weight.
  notes.clear();
  LoadedGraph plain = dot("graph {\n a -- b\n b -- c [weight=2]\n}\n", &notes);
  EXPECT_EQ(plain.weights, nullptr);
  EXPECT_EQ(notes, (Names{"g.dot:3: note: the edges have weights, which are ignored without " +
                          hint(Setting::Weights)}));
}

// Undirected, b -- a is the same edge as a -- b. The second statement therefore adds no edge but
// replaces the weight 1 by 4.
TEST(DotReader, StrictRepeatTakesTheLaterWeight) {
  LoadedGraph g = dot("strict graph { a -- b [weight=1]; b -- a [weight=4] }", nullptr, true);
  EXPECT_EQ(edgeNames(g), (Names{"a-b"}));
  EXPECT_EQ(weightsOf(g), (std::vector<double>{4}));
}

// One refused text. The message is compared whole and holds neither file nor line, as the error
// carries the line apart from it.
struct BadDot {
  const char *label;
  std::string text;
  // Set where the fault lies in a weight, which is what the expected message is about.
  bool weights;
  std::size_t line;
  std::string message;
};

class DotRefuses : public ::testing::TestWithParam<BadDot> {};

TEST_P(DotRefuses, WithTheLineAndTheReason) {
  const BadDot &c = GetParam();
  try {
    // The graph is dropped, as only the exception counts. Reaching the next statement means that
    // the text was read, and that fails the test.
    dot(c.text, nullptr, c.weights);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DotRefuses,
    ::testing::Values(
        BadDot{"Empty", "", false, 1, "a DOT file starts with 'graph', 'digraph' or 'strict'"},
        BadDot{"EdgeList", "a b\n", false, 1,
               "a DOT file starts with 'graph', 'digraph' or 'strict'"},
        BadDot{"DirectedOpInGraph", "graph {\n a -> b\n}", false, 2,
               "'->' in an undirected graph: its edges are written '--'"},
        BadDot{"UndirectedOpInDigraph", "digraph { a -- b }", false, 1,
               "'--' in a digraph: its edges are written '->'"},
        BadDot{"Unclosed", "graph {\n a -- b\n", false, 3,
               "expected '}', found the end of the file"},
        BadDot{"UnclosedString", "graph {\n \"a -- b\n}\n", false, 2,
               "a quoted string is not closed"},
        BadDot{"UnclosedComment", "graph { /* a -- b }", false, 1, "a comment '/*' is not closed"},
        BadDot{"UnclosedHtml", "graph { <a -- b }", false, 1,
               "an HTML string '<...>' is not closed"},
        BadDot{"NumberRunIntoName", "graph { 2a -- b }", false, 1,
               "'2a...' runs a number into a name; quote the ID"},
        BadDot{"EmptyId", "graph { \"\" -- b }", false, 1, "a node ID is empty"},
        BadDot{"KeywordAsNode", "graph { a -- node }", false, 1,
               "expected a node ID, a subgraph or '}', found 'node'"},
        BadDot{"EdgeWithoutEnd", "graph { a -- ; }", false, 1,
               "expected a node ID, a subgraph or '}', found ';'"},
        BadDot{"Nul", std::string("graph { a\0 -- b }", 17), false, 1,
               "NUL byte (is this a binary file?)"},
        BadDot{"BadCharacter", "graph { a -- b; @ }", false, 1, "unexpected character '@'"},
        BadDot{"NegativeWeight", "graph {\n a -- b [weight=-2]\n}", true, 2,
               "edge weight '-2' is not a finite number >= 0"},
        BadDot{"TooDeep", "graph { " + std::string(80, '{') + std::string(80, '}') + " }", false, 1,
               "subgraphs are nested more than 64 deep"}),
    [](const ::testing::TestParamInfo<BadDot> &info) { return std::string(info.param.label); });

// A few bytes joining two large subgraphs would make a quadratic number of
// edges: the bound relative to the file's size refuses it.
TEST(DotReader, EdgesBoundedByTheFileSize) {
  // The two sides use different letters, so no node is shared. Joining them would give 1200 * 1200
  // = 1,440,000 edges from a text of about 12 KB.
  std::string side;
  for (int i = 0; i < 1200; ++i)
    side += "n" + std::to_string(i) + " ";
  std::string other;
  for (int i = 0; i < 1200; ++i)
    other += "m" + std::to_string(i) + " ";
  const std::string text = "graph { {" + side + "} -- {" + other + "} }";
  try {
    dot(text);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    // Only the fixed part of the message is matched. What follows it is left open here and printed
    // in full on failure.
    EXPECT_NE(std::string(e.what()).find("more edges than a DOT file of"), std::string::npos)
        << e.what();
  }
}

} // namespace
