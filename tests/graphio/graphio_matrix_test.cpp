// Matrix Market and METIS: the forms each reader accepts (fields,
// symmetries, rectangular matrices, vertex and edge weights, comments), what
// it keeps, and its refusals (message and line).
#include "graphio/Errors.h"
#include "graphio/matrix/MatrixMarketReader.h"
#include "graphio/matrix/MetisReader.h"
#include "graphio/pajek/PajekReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::weightsOf;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::ReadOptions;
using Names = std::vector<std::string>;

namespace {

// Selects the reader, so that both formats can share the same case tables and fixtures.
enum class Kind { MatrixMarket, Metis };

// Reads text with the chosen reader. The names g.mtx and g.graph are fixed and appear at the start
// of expected notes. The notes pointer may be null, in which case notes are dropped, and the
// vector must outlive the call.
LoadedGraph readAs(Kind kind, const std::string &text, std::vector<std::string> *notes = nullptr,
                   bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  auto sink = [notes](const std::string &n) {
    if (notes != nullptr)
      notes->push_back(n);
  };
  return kind == Kind::MatrixMarket ? vmr::graphio::readMatrixMarket(text, "g.mtx", sink, options)
                                    : vmr::graphio::readMetis(text, "g.graph", sink, options);
}

// A text and everything its graph must show. Nodes, edges, weights and notes are compared in
// order, so an empty notes list means that the reader must stay silent.
struct Form {
  const char *label;
  Kind kind;
  std::string text;
  Names nodes;
  Names edges;
  bool directed;
  std::vector<double> weights; // read with weights when not empty
  Names notes;
};

class MatrixForms : public ::testing::TestWithParam<Form> {};

// Weights are requested only when the case lists some, so one table covers reading both with and
// without them. The notes are compared in each case, also when none are expected.
TEST_P(MatrixForms, ReadAsMeant) {
  const Form &c = GetParam();
  std::vector<std::string> notes;
  LoadedGraph g = readAs(c.kind, c.text, &notes, !c.weights.empty());
  EXPECT_EQ(nodeNames(g), c.nodes);
  EXPECT_EQ(edgeNames(g), c.edges);
  EXPECT_EQ(g.directed, c.directed);
  if (!c.weights.empty()) {
    EXPECT_EQ(weightsOf(g), c.weights);
  }
  EXPECT_EQ(notes, c.notes);
}

const std::string mm = "%%MatrixMarket matrix coordinate ";

// An entry "row column" becomes the edge row-column, and the size line alone makes the nodes: 3
// and 5 of the symmetric 5 x 5 matrix have no entry and still exist. In a 2 x 3 matrix row 1 and
// column 1 are different things, so entry "1 3" is r1-c3. METIS lists an edge at both ends, but it
// is kept once, where it is met first: line "5 3 2" of vertex 1 gives 1-5, 1-3, 1-2. An empty line
// is a vertex without neighbours, a comment line is no vertex, and blank lines after the last
// vertex are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixForms,
    ::testing::Values(
        Form{"GeneralIsDirected",
             Kind::MatrixMarket,
             mm + "real general\n% a comment\n3 3 3\n1 2 1.5\n2 3 2e0\n3 1 0\n",
             {"1", "2", "3"},
             {"1-2", "2-3", "3-1"},
             true,
             {1.5, 2, 0},
             {}},
        Form{"SymmetricIsUndirectedAndEveryIndexANode",
             Kind::MatrixMarket,
             mm + "pattern symmetric\n5 5 2\n2 1\n4 4\n",
             {"1", "2", "3", "4", "5"},
             {"2-1", "4-4"},
             false,
             {},
             {}},
        Form{"BannerInAnyCaseCrlfAndBlankLines",
             Kind::MatrixMarket,
             "%%matrixmarket MATRIX Coordinate Integer General\r\n\r\n2 2 1\r\n1 2 7\r\n",
             {"1", "2"},
             {"1-2"},
             true,
             {7},
             {}},
        Form{"RectangularIsBipartite",
             Kind::MatrixMarket,
             mm + "real general\n2 3 2\n1 3 1\n2 1 4\n",
             {"r1", "r2", "c1", "c2", "c3"},
             {"r1-c3", "r2-c1"},
             false,
             {1, 4},
             {"g.mtx:2: note: the matrix is not square: its graph is bipartite, with the row "
              "nodes r1 .. r2 and the column nodes c1 .. c3"}},
        Form{"SkewSymmetricWeighsTheMagnitude",
             Kind::MatrixMarket,
             mm + "integer skew-symmetric\n3 3 2\n2 1 -3\n3 2 4\n",
             {"1", "2", "3"},
             {"2-1", "3-2"},
             false,
             {3, 4},
             {"g.mtx:3: note: the matrix is skew-symmetric: each entry is an undirected edge "
              "weighing the magnitude of its value"}},
        Form{"MetisFromItsManual",
             Kind::Metis,
             "7 11\n5 3 2\n1 3 4\n5 4 2 1\n2 3 6 7\n1 3 6\n5 4 7\n6 4\n",
             {"1", "2", "3", "4", "5", "6", "7"},
             {"1-5", "1-3", "1-2", "2-3", "2-4", "3-5", "3-4", "4-6", "4-7", "5-6", "6-7"},
             false,
             {},
             {}},
        Form{"MetisEdgeWeightsCommentsAndEmptyLines",
             Kind::Metis,
             "% c\n4 1 1\n2 3\n1 3\n\n% between\n\n",
             {"1", "2", "3", "4"},
             {"1-2"},
             false,
             {3},
             {}},
        Form{"MetisTrailingBlanksAfterTheLastVertex",
             Kind::Metis,
             "2 1\n2\n1\n\n\n",
             {"1", "2"},
             {"1-2"},
             false,
             {},
             {}}),
    [](const ::testing::TestParamInfo<Form> &info) { return std::string(info.param.label); });

// Format 111 switches on vertex sizes, vertex weights and edge weights, and the 2 after it says
// two weights per vertex. The line "1 2 3 2 7" therefore reads as size 1, weights 2 and 3, then
// neighbour 2 over an edge weighing 7.
TEST(MetisReader, VertexSizesAndWeightsAreNodeAttributes) {
  LoadedGraph g =
      readAs(Kind::Metis, "4 3 111 2\n1 2 3 2 7\n1 0 1 1 7 3 1\n2 5 5 2 1 4 2\n1 1 1 3 2\n",
             nullptr, true);
  EXPECT_EQ(edgeNames(g), (Names{"1-2", "2-3", "3-4"}));
  // One weight per edge although each is written at both ends: the 7 of edge 1-2 stands in the
  // lines of vertex 1 and vertex 2.
  EXPECT_EQ(weightsOf(g), (std::vector<double>{7, 1, 2}));
  // Collects a node column as integers in vertex order. A missing column gives an empty vector,
  // because the null check comes before size(), so the comparison fails with a readable difference
  // instead of a crash.
  auto values = [&](const char *name) {
    std::vector<long long> out;
    const vmr::graphio::AttributeColumn *c = g.attributes.nodes.find(name);
    for (std::size_t k = 0; c != nullptr && k < c->size(); ++k)
      out.push_back(c->valueAt(k).integer);
    return out;
  };
  // One entry per vertex line: the third line begins "2 5 5", so the third vertex has size 2 and
  // both weights 5. The weight columns are numbered from 1.
  EXPECT_EQ(values("size"), (std::vector<long long>{1, 1, 2, 1}));
  EXPECT_EQ(values("weight1"), (std::vector<long long>{2, 0, 5, 1}));
  EXPECT_EQ(values("weight2"), (std::vector<long long>{3, 1, 5, 1}));
}

// One refused text and the error it must give; the line is 0 where no line is to blame, as for a
// METIS file that holds nothing but a comment.
struct Bad {
  const char *label;
  Kind kind;
  std::string text;
  std::size_t line;
  std::string message;
};

class MatrixRefuses : public ::testing::TestWithParam<Bad> {};

// The error is caught by hand so that its line and its whole message can be compared; a text that
// is accepted fails through FAIL.
TEST_P(MatrixRefuses, WithTheLineAndTheReason) {
  const Bad &c = GetParam();
  try {
    // Weights are on for all cases, since several of them expect a refusal that concerns a weight,
    // such as the negative one.
    readAs(c.kind, c.text, nullptr, true);
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixRefuses,
    ::testing::Values(
        Bad{"NoBanner", Kind::MatrixMarket, "3 3 1\n1 2\n", 1,
            "the first line is no '%%MatrixMarket' banner: not a Matrix Market file"},
        Bad{"Array", Kind::MatrixMarket, "%%MatrixMarket matrix array real general\n2 2\n1\n", 1,
            "the Matrix Market 'array' (dense) format is not read; write the matrix in the "
            "'coordinate' format (scipy.io.mmwrite of a sparse matrix)"},
        Bad{"Complex", Kind::MatrixMarket, mm + "complex general\n", 1,
            "complex Matrix Market matrices are not read: a complex entry is no edge weight"},
        Bad{"Vector", Kind::MatrixMarket, "%%MatrixMarket vector coordinate real general\n", 1,
            "a Matrix Market 'vector' is not read: only matrices are graphs"},
        Bad{"ShortBanner", Kind::MatrixMarket, "%%MatrixMarket matrix coordinate\n", 1,
            "the banner must be '%%MatrixMarket matrix coordinate FIELD SYMMETRY'"},
        Bad{"BadSize", Kind::MatrixMarket, mm + "real general\n3 3\n", 2,
            "the size line must be 'ROWS COLUMNS ENTRIES', three counts"},
        Bad{"IndexOutOfRange", Kind::MatrixMarket, mm + "real general\n2 2 1\n1 3 1\n", 3,
            "column index 3 is not between 1 and 2"},
        Bad{"ZeroIndex", Kind::MatrixMarket, mm + "pattern general\n2 2 1\n0 1\n", 3,
            "row index 0 is not between 1 and 2"},
        Bad{"MissingValue", Kind::MatrixMarket, mm + "real general\n2 2 1\n1 2\n", 3,
            "the entry has no value (the banner says the matrix is not 'pattern')"},
        Bad{"ValueInPattern", Kind::MatrixMarket, mm + "pattern general\n2 2 1\n1 2 5\n", 3,
            "a 'pattern' matrix has no values, but this entry has '5'"},
        Bad{"FewerEntries", Kind::MatrixMarket, mm + "pattern general\n%\n2 2 2\n1 2\n", 3,
            "the size line declares 2 entries, the file has 1"},
        Bad{"MoreEntries", Kind::MatrixMarket, mm + "pattern general\n2 2 1\n1 2\n2 1\n", 4,
            "more entries than the 1 the size line declares (line 2)"},
        Bad{"RectangularSymmetric", Kind::MatrixMarket, mm + "real symmetric\n2 3 0\n", 2,
            "a symmetric or skew-symmetric matrix must be square, not 2 x 3"},
        Bad{"NotAnInteger", Kind::MatrixMarket, mm + "integer general\n2 2 1\n1 2 1.5\n", 3,
            "'1.5' is not an integer ('integer' matrix)"},
        Bad{"NegativeWeight", Kind::MatrixMarket, mm + "real general\n2 2 1\n1 2 -1\n", 3,
            "edge weight '-1' is not a finite number >= 0"},
        Bad{"HugeMatrix", Kind::MatrixMarket, mm + "pattern general\n4000000000 1 0\n", 2,
            "a 4000000000 x 1 matrix has more rows and columns than a file of 64 bytes may (at "
            "most 1049600 nodes)"},
        Bad{"MetisEmpty", Kind::Metis, "% only\n", 0,
            "no header 'VERTICES EDGES [FORMAT [WEIGHTS]]': not a METIS graph"},
        Bad{"MetisBadHeader", Kind::Metis, "3 2 012\n", 1,
            "a METIS header is 'VERTICES EDGES [FORMAT [WEIGHTS]]', FORMAT up to three digits 0 "
            "or 1"},
        Bad{"MetisOneSided", Kind::Metis, "3 1\n2\n\n\n", 2,
            "the edge 1 - 2 is not listed in the line of vertex 2"},
        Bad{"MetisTwoWeights", Kind::Metis, "2 1 1\n2 3\n1 4\n", 2,
            "the edge 1 - 2 (weight 3) is not listed in the line of vertex 2 with that weight"},
        Bad{"MetisSelfLoop", Kind::Metis, "2 0\n1\n\n", 2,
            "vertex 1 lists itself: METIS graphs have no self-loops"},
        Bad{"MetisOutOfRange", Kind::Metis, "2 1\n3\n1\n", 2,
            "vertex number 3 is not between 1 and 2"},
        Bad{"MetisWrongEdgeCount", Kind::Metis, "2 2\n2\n1\n", 1,
            "the header declares 2 edges, the vertex lines list 1"},
        Bad{"MetisFewerLines", Kind::Metis, "3 0\n\n", 1,
            "the header declares 3 vertices, the file has lines for 1"},
        Bad{"MetisMoreLines", Kind::Metis, "1 0\n\n5\n", 3,
            "more lines than the 1 vertices the header declares"},
        Bad{"MetisMissingEdgeWeight", Kind::Metis, "2 1 1\n2\n1 1\n", 2,
            "neighbour 2 has no edge weight"},
        Bad{"MetisNul", Kind::Metis, std::string("2 1\n2\0\n1\n", 9), 2,
            "NUL byte in a line (is this a binary file?)"}),
    [](const ::testing::TestParamInfo<Bad> &info) { return std::string(info.param.label); });

// The nodes a size header may declare: ReadOptions::declaredNodesWithoutBytes
// beyond 16 per byte of the file, in each reader that has one (the fuzz
// targets make it small).
TEST(SizeHeaders, DeclareAtMostTheBoundOfTheOptions) {
  using Reader = LoadedGraph (*)(std::string_view, const std::string &, vmr::graphio::NoteSink,
                                 const ReadOptions &);
  // Plain function pointers are enough: the three readers share one signature, and the text
  // builders are lambdas without captures, which convert to pointers.
  struct Case {
    const char *label;
    Reader read;
    std::string (*text)(unsigned);
    bool readsDeclaredNodesAlone; // METIS wants a line per vertex
  };
  const Case cases[] = {
      {"Pajek", vmr::graphio::readPajek,
       [](unsigned n) { return "*Vertices " + std::to_string(n) + "\n"; }, true},
      {"MatrixMarket", vmr::graphio::readMatrixMarket,
       [](unsigned n) {
         // The matrix is square, so n rows and n columns share n nodes; a rectangular one would
         // count rows and columns separately.
         return "%%MatrixMarket matrix coordinate pattern general\n" + std::to_string(n) + " " +
                std::to_string(n) + " 0\n";
       },
       true},
      {"Metis", vmr::graphio::readMetis, [](unsigned n) { return std::to_string(n) + " 0\n"; },
       false},
  };
  ReadOptions small;
  // A small allowance keeps the limit near a thousand nodes, so that graphs right at the limit can
  // really be built.
  small.declaredNodesWithoutBytes = 1000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // Works out the limit from the length of the text. For Pajek the text with 1000 is 15 bytes
    // long, which gives 1000 + 16 * 15 = 1240; for METIS it is 7 bytes, which gives 1112.
    const unsigned bound = 1000 + 16 * static_cast<unsigned>(c.text(1000).size());
    ASSERT_LT(bound, 10000u); // as many digits as 1000, the same size
    // Returns the message of the refusal, or an empty string when the text is accepted, in which
    // case the node count must also be the declared one.
    auto refusal = [&](unsigned n, const ReadOptions &options) -> std::string {
      try {
        LoadedGraph g = c.read(c.text(n), "g", nullptr, options);
        EXPECT_EQ(g.nodeCount(), n);
        return "";
      } catch (const InputError &e) {
        return e.what();
      }
    };
    const std::string atMost = "(at most " + std::to_string(bound);
    // At the limit itself the size must not be the complaint. METIS still refuses this text, since
    // no vertex lines follow the header, so only the absence of this particular message can be
    // checked for all three readers.
    EXPECT_EQ(refusal(bound, small).find(atMost), std::string::npos);
    if (c.readsDeclaredNodesAlone) {
      EXPECT_EQ(refusal(bound, small), "");
    }
    // One node more must be refused for its size, and with the computed limit in the message. For
    // METIS this also shows that the size is checked before the missing vertex lines are noticed.
    EXPECT_NE(refusal(bound + 1, small).find(atMost), std::string::npos)
        << refusal(bound + 1, small);
    if (c.readsDeclaredNodesAlone) {
      // The same text passes with default options, so the refusal above came from the small
      // allowance and not from anything else in the text.
      EXPECT_EQ(refusal(bound + 1, ReadOptions{}), "");
    }
  }
}

} // namespace
