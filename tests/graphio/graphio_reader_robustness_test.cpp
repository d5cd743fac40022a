// Every reader on damaged input: thousands of seeded mutations of valid files
// (bytes flipped, cut, repeated, structural characters inserted) must each
// end in a graph or an InputError, never a crash, a hang or another
// exception; and files on one line, which have no line bound in GML and
// GraphML, read like any other.
#include "graphio/Errors.h"
#include "graphio/adjacency/AdjacencyListReader.h"
#include "graphio/dot/DotReader.h"
#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/gml/GmlReader.h"
#include "graphio/json/NetworkxJsonReader.h"
#include "graphio/matrix/MatrixMarketReader.h"
#include "graphio/matrix/MetisReader.h"
#include "graphio/xml/GraphmlReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

namespace {

using Reader = std::function<vmr::graphio::LoadedGraph(const std::string &)>;

// The edge-list parser takes its input in blocks, so the whole text goes in as a single one. A
// refusal may come out of feed or out of finish, and both run inside this one call, so the test
// catches either.
vmr::graphio::LoadedGraph readEdges(const std::string &text) {
  vmr::graphio::EdgeListParser p("m.edges", nullptr);
  p.feed(text.data(), text.size());
  return p.finish();
}

vmr::graphio::LoadedGraph readGmlText(const std::string &text) {
  return vmr::graphio::readGml(text, "m.gml", nullptr);
}

vmr::graphio::LoadedGraph readGraphmlText(const std::string &text) {
  return vmr::graphio::readGraphml(text, "m.graphml", nullptr);
}

// With weights on, the value column is read as edge weights, so damage to the numbers is put to
// the test as well as damage to the structure.
vmr::graphio::LoadedGraph readMatrixMarketText(const std::string &text) {
  vmr::graphio::ReadOptions options;
  options.weights = true;
  return vmr::graphio::readMatrixMarket(text, "m.mtx", nullptr, options);
}

vmr::graphio::LoadedGraph readMetisText(const std::string &text) {
  vmr::graphio::ReadOptions options;
  options.weights = true;
  return vmr::graphio::readMetis(text, "m.graph", nullptr, options);
}

vmr::graphio::LoadedGraph readJsonText(const std::string &text) {
  vmr::graphio::ReadOptions options;
  options.weights = true;
  return vmr::graphio::readNetworkxJson(text, "m.json", nullptr, options);
}

vmr::graphio::LoadedGraph readMultilineText(const std::string &text) {
  vmr::graphio::ReadOptions options;
  options.weights = true;
  return vmr::graphio::readAdjacencyList(vmr::graphio::AdjacencyForm::MultilineAdjList, text,
                                         "m.adjlist", nullptr, options);
}

vmr::graphio::LoadedGraph readLglText(const std::string &text) {
  vmr::graphio::ReadOptions options;
  options.weights = true;
  return vmr::graphio::readAdjacencyList(vmr::graphio::AdjacencyForm::Lgl, text, "m.lgl", nullptr,
                                         options);
}

vmr::graphio::LoadedGraph readDotText(const std::string &text) {
  vmr::graphio::ReadOptions options;
  options.weights = true;
  return vmr::graphio::readDot(text, "m.dot", nullptr, options);
}

// Returns a damaged copy and leaves the sample as it is. The result depends on nothing but the
// text and the generator's state, so a fixed seed gives the same series of damaged files.
std::string mutate(const std::string &text, std::mt19937 &rng) {
  static const std::string special = "[]\"#&;<>/=\n\r\t ,%\0\xEF\xBB\xBF\xFF-+.e9";
  std::string out = text;
  int edits = 1 + static_cast<int>(rng() % 4);
  // Each edit draws its position from the length the earlier edits left. The emptiness test must
  // come first: a cut at position 0 leaves no bytes, and the next modulo would then divide by
  // zero.
  for (int k = 0; k < edits && !out.empty(); ++k) {
    std::size_t at = rng() % out.size();
    switch (rng() % 5) {
    case 0:
      // The drawn byte may equal the old one, so an edit can leave the text unchanged.
      out[at] = static_cast<char>(rng() % 256);
      break;
    case 1:
      out.insert(at, 1, special[rng() % special.size()]);
      break;
    case 2:
      // The count may reach past the end; erase then stops at the last byte.
      out.erase(at, 1 + rng() % 8);
      break;
    case 3:
      // The position is below the size, so this drops at least one byte and can empty the text.
      out.resize(at);
      break;
    default: {
      // Repeats up to 16 bytes right before themselves, clamped to what is left: at position 10 of
      // a 12-byte text at most 2 bytes are repeated. substr returns a string of its own, so insert
      // does not read from the buffer it is shifting.
      std::size_t length = std::min<std::size_t>(1 + rng() % 16, out.size() - at);
      out.insert(at, out.substr(at, length));
    }
    }
  }
  return out;
}

// The label also becomes the end of the test's name, so it must be unique among the samples and
// hold only letters, digits and underscores. The text must be valid for its reader.
struct Sample {
  const char *label;
  Reader read;
  std::string text;
};

// Test listings show a sample by its label, not by its bytes.
void PrintTo(const Sample &s, std::ostream *os) {
  *os << s.label;
}

class ReaderRobustness : public ::testing::TestWithParam<Sample> {};

TEST_P(ReaderRobustness, DamagedInputGivesAGraphOrAnInputError) {
  const Sample &s = GetParam();
  // A sample that was refused even undamaged would make nearly each mutation count as a refusal,
  // and the test would pass without showing anything.
  ASSERT_NO_THROW(s.read(s.text)) << "the sample itself must be valid";
  std::mt19937 rng(20240101);
  int refused = 0;
  // Each round damages the intact sample anew, so damage does not pile up; just the generator's
  // state carries over from round to round.
  for (int i = 0; i < 3000; ++i) {
    std::string damaged = mutate(s.text, rng);
    try {
      vmr::graphio::LoadedGraph g = s.read(damaged);
      // An accepted file must give a consistent result, with the graph and the loaded data
      // agreeing on the number of nodes. An exception other than InputError is not caught here and
      // fails the test.
      ASSERT_EQ(g.graph->numberOfNodes(), g.nodeCount());
    } catch (const vmr::graphio::InputError &e) {
      ++refused;
      ASSERT_FALSE(std::string(e.what()).empty());
    }
  }
  // About one refusal in thirty is enough. The bound notices edits that have become too mild to
  // reach the readers' error paths.
  EXPECT_GT(refused, 100) << "mutations should often break the file";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReaderRobustness,
    ::testing::Values(
        Sample{"EdgeList", readEdges, "# c\n1 2\n2 3, x\r\n3\t1\n%\n4 4\n"},
        Sample{"Gml", readGmlText,
               "Creator \"t\"\ngraph [\n directed 0\n node [ id 1 label \"a&amp;b\" g [ x 1.5 ] ]\n"
               " node [ id 2 label \"c\" ]\n edge [ source 1 target 2 w -INF ]\n]\n"},
        Sample{
            "Graphml", readGraphmlText,
            "<?xml version=\"1.0\"?>\n<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
            "<key id=\"d0\" for=\"node\"/>\n<graph edgedefault=\"undirected\">\n"
            "<node id=\"a\"><data key=\"d0\">1</data></node>\n<node id=\"b&amp;c\"/>\n"
            "<edge source=\"a\" target=\"b&amp;c\"/>\n</graph>\n</graphml>\n"},
        Sample{"Dot", readDotText,
               "/* c */ strict digraph \"g\" {\n node [label=\"\\N\"]; edge [weight=2]\n"
               " a -> b -> c [weight=1.5, label=<<b>x</b>>]\n subgraph cluster_0 { d; \"e\\\"f\" }"
               " -> a // end\n # line\n}\n"},
        Sample{"MatrixMarket", readMatrixMarketText,
               "%%MatrixMarket matrix coordinate real symmetric\n% c\n4 4 3\n2 1 2.5\n3 2 1e0\n"
               "4 4 0.5\n"},
        Sample{"Json", readJsonText,
               "{\"directed\": false, \"graph\": {}, \"nodes\": [{\"id\": \"a\"}, {\"id\": 1}, "
               "{\"id\": \"c\\u00e9\"}], \"adjacency\": [[{\"id\": 1, \"weight\": 2.5}], "
               "[{\"id\": \"a\", \"weight\": 2.5}, {\"id\": \"c\\u00e9\"}], [{\"id\": 1}]]}"},
        Sample{"MultilineAdjList", readMultilineText,
               "# h\na 2\nb {'weight': 2.5}\nc {}\nb 1\nc {'weight': 1, 'x': 'y'}\nc 0\n"},
        Sample{"Lgl", readLglText, "# a\nb 2\nc\n# b\nc 1.5\n# c\n"},
        Sample{"Metis", readMetisText, "% c\n4 3 011\n5 2 3\n1 1 3 3 4\n2 2 4 4 1\n9 3 1\n"}),
    [](const ::testing::TestParamInfo<Sample> &info) { return std::string(info.param.label); });

TEST(ReaderRobustness, TenMegabyteSingleLineGmlAndGraphmlRead) {
  const int nodes = 250000;
  std::string gml = "graph [";
  std::string graphml = "<graphml><graph>";
  for (int i = 0; i < nodes; ++i) {
    std::string id = std::to_string(i);
    gml += " node [ id " + id + " label \"node number " + id + "\" ]";
    graphml += "<node id=\"node number " + id + "\"/>";
  }
  // Starting at 1 joins each node to the one before it, a path with one edge fewer than nodes.
  for (int i = 1; i < nodes; ++i) {
    gml += " edge [ source " + std::to_string(i - 1) + " target " + std::to_string(i) + " ]";
    graphml += "<edge source=\"node number " + std::to_string(i - 1) + "\" target=\"node number " +
               std::to_string(i) + "\"/>";
  }
  gml += " ]";
  graphml += "</graph></graphml>";
  // Makes sure the texts really pass 10 MiB, should the node count or the wording above change.
  ASSERT_GT(gml.size(), 10u << 20);
  ASSERT_GT(graphml.size(), 10u << 20);
  for (const auto &g : {readGmlText(gml), readGraphmlText(graphml)}) {
    EXPECT_EQ(g.nodeCount(), static_cast<unsigned>(nodes));
    EXPECT_EQ(g.graph->numberOfEdges(), static_cast<unsigned>(nodes - 1));
    // Nodes are numbered in file order, and the GML name comes from the label, not from the
    // written id 12345.
    EXPECT_EQ(g.name(12345), "node number 12345");
  }
}

} // namespace
