// GraphML: the reader on files as networkx, igraph, Gephi and yEd write them,
// its refusals (message and line), and the writer, read back by the reader.
#include "graphio/Errors.h"
#include "graphio/xml/GraphmlReader.h"
#include "graphio/xml/GraphmlWriter.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <limits>

using clitest::edgeList;
using clitest::edgeNames;
using clitest::nodeNames;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::NodeResult;
using Names = std::vector<std::string>;

namespace {

// Reads text with default options under the fixed name "g.graphml", which is why the notes
// expected below begin with that name. The sink keeps the pointer to the caller's vector, so that
// vector must outlive the call; with a null pointer notes are dropped and the test passes whatever
// the reader says on that channel.
LoadedGraph graphml(const std::string &text, std::vector<std::string> *notes = nullptr) {
  return vmr::graphio::readGraphml(text, "g.graphml", [notes](const std::string &n) {
    if (notes != nullptr)
      notes->push_back(n);
  });
}

const char *header = "<?xml version='1.0' encoding='utf-8'?>\n"
                     "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n";

} // namespace

// The first edge names n2 and n0 before either is declared, so ends can only be settled once the
// nodes are known. The second edge carries data for key d1, which no key element declares, and the
// file is still accepted.
TEST(GraphmlReader, ReadsNodesAndEdgesSkippingDataAndKeys) {
  auto g = graphml(std::string(header) +
                   "<key id=\"d0\" for=\"node\" attr.name=\"club\" attr.type=\"string\"/>\n"
                   "<graph edgedefault=\"undirected\">\n"
                   "<edge source=\"n2\" target=\"n0\"/>\n" // before its nodes
                   "<node id=\"n0\"><data key=\"d0\">Mr. Hi</data></node>\n"
                   "<node id=\"n1\"/>\n<node id=\"n2\"/>\n"
                   "<edge id=\"e1\" source=\"n0\" target=\"n1\"><data key=\"d1\">2</data></edge>\n"
                   "</graph></graphml>\n");
  // Nodes come out in the order of their declarations, not in the order in which edges first
  // mention them: n2 is met first, yet stands last. The club value "Mr. Hi" does not replace the
  // id as the name.
  EXPECT_EQ(nodeNames(g), (Names{"n0", "n1", "n2"}));
  // Edges keep document order and the source-target order as written, so n2-n0 comes first and is
  // not turned into n0-n2.
  EXPECT_EQ(edgeNames(g), (Names{"n2-n0", "n0-n1"}));
  EXPECT_FALSE(g.directed);
}

// Every element here wears the g: prefix, so elements must be recognised by what follows the
// prefix. The text also holds three things that are left out with a note: a graph inside a node, a
// hyperedge and a second graph.
TEST(GraphmlReader, DirectionPrefixesEntitiesAndNotes) {
  std::vector<std::string> notes;
  auto g =
      graphml("<?xml version=\"1.0\"?>\n"
              "<g:graphml xmlns:g=\"http://graphml.graphdrawing.org/xmlns\">\n"
              "<g:graph edgedefault=\"directed\">\n"
              "<g:node id=\"a&amp;b\"><g:graph id=\"inner\"><g:node id=\"x\"/></g:graph></g:node>\n"
              "<g:node id=\"caf&#233;\"/>\n"
              "<g:edge source=\"caf&#xE9;\" target=\"a&amp;b\"/>\n"
              "<g:hyperedge><g:endpoint node=\"x\"/></g:hyperedge>\n"
              "</g:graph>\n<g:graph id=\"second\"/>\n</g:graphml>",
              &notes);
  EXPECT_TRUE(g.directed);
  // The decimal reference 233 and the hexadecimal E9 are the same character, U+00E9, whose UTF-8
  // bytes are C3 A9. The edge finds its node only because ids are compared after decoding. Node x
  // of the inner graph must not appear.
  EXPECT_EQ(nodeNames(g), (Names{"a&b", "caf\xC3\xA9"}));
  EXPECT_EQ(edgeNames(g), (Names{"caf\xC3\xA9-a&b"}));
  EXPECT_EQ(notes, (Names{"g.graphml:9: note: only the first graph of the file is read",
                          "g.graphml:4: note: nested graphs are not read",
                          "g.graphml:7: note: hyperedges are not read"}));
}

TEST(GraphmlReader, EntitiesOfADtdAreNeverExpanded) {
  // The "billion laughs": expanded it would be gigabytes.
  std::string dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE graphml [\n<!ENTITY l0 \"lol\">\n";
  // Each entity is ten references to the one before, so l1 stands for 10 copies of l0, l2 for 100
  // and l9 for 10^9 copies of three bytes, while the text itself stays under a kilobyte.
  for (int i = 1; i < 10; ++i) {
    dtd += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k)
      dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "\">\n";
  }
  dtd += "]>\n<graphml><graph><node id=\"&l9;\"/><node id=\"b\"/></graph></graphml>\n";
  auto g = graphml(dtd);
  // The reference is kept as its literal characters, so the node is named by the four characters
  // of the reference and the rest of the graph is read as usual.
  EXPECT_EQ(nodeNames(g), (Names{"&l9;", "b"}));
}

// One refused text with the error it must give. The label becomes part of the test's name, so it
// has to be unique in the suite and made of letters and digits; line is 0 where the error points
// at no line.
struct BadGraphml {
  const char *label;
  std::string text;
  std::size_t line;
  std::string message;
};

class GraphmlRefuses : public ::testing::TestWithParam<BadGraphml> {};

// Catches the error by hand, because EXPECT_THROW alone would check the type but neither the line
// nor the message. The message is compared whole and holds no file name or line prefix, as the
// line travels separately in the error.
TEST_P(GraphmlRefuses, WithTheLineAndTheReason) {
  const BadGraphml &c = GetParam();
  try {
    graphml(c.text);
    // Reached only when the reader returns normally. Without it an accepted text would pass the
    // test, since both expectations sit in the handler.
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

std::string deepXml(int depth) {
  std::string s = "<graphml>\n<graph>\n";
  for (int i = 2; i < depth; ++i)
    s += "<x>";
  for (int i = 2; i < depth; ++i)
    s += "</x>";
  return s + "\n</graph>\n</graphml>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphmlRefuses,
    ::testing::Values(
        BadGraphml{"Empty", "", 0, "not well-formed XML: No document element found"},
        BadGraphml{"NotXml", "a b\nc d\n", 0, "not well-formed XML: No document element found"},
        BadGraphml{"Unclosed", "<graphml>\n<graph>\n<node id=\"a\">\n</graph>", 4,
                   "not well-formed XML: Start-end tags mismatch"},
        BadGraphml{"WrongRoot", "<?xml version=\"1.0\"?>\n<gexf><graph/></gexf>", 2,
                   "not GraphML: the root element is <gexf>, not <graphml>"},
        BadGraphml{"NoGraph", "<graphml>\n<key id=\"d0\"/>\n</graphml>", 1,
                   "no <graph> element in <graphml>"},
        BadGraphml{"NodeWithoutId", "<graphml><graph>\n<node/>\n</graph></graphml>", 2,
                   "node without a id attribute"},
        BadGraphml{"EmptyId", "<graphml><graph>\n<node id=\"\"/>\n</graph></graphml>", 2,
                   "node with an empty id attribute"},
        BadGraphml{"DuplicateId",
                   "<graphml><graph>\n<node id=\"a\"/>\n<node id=\"b\"/>\n<node id=\"a\"/>\n"
                   "</graph></graphml>",
                   4, "duplicate node id 'a' (first declared on line 2)"},
        BadGraphml{"UndeclaredTarget",
                   "<graphml><graph>\n<node id=\"a\"/>\n<edge source=\"a\" target=\"z\"/>\n"
                   "</graph></graphml>",
                   3, "edge target 'z' is not the id of a node of the graph"},
        BadGraphml{"EdgeWithoutSource",
                   "<graphml><graph>\n<node id=\"a\"/>\n<edge target=\"a\"/>\n</graph></graphml>",
                   3, "edge without a source attribute"},
        BadGraphml{"KeyIdTwiceInADomain",
                   "<graphml>\n<key id=\"d0\" for=\"node\" attr.name=\"a\"/>\n"
                   "<key id=\"d0\" for=\"node\" attr.name=\"b\"/>\n<graph/></graphml>",
                   3, "duplicate key id 'd0'"},
        BadGraphml{
            "AttributeTwiceOfOneType",
            "<graphml>\n<key id=\"d0\" for=\"edge\" attr.name=\"w\" attr.type=\"int\"/>\n"
            "<key id=\"d1\" for=\"edge\" attr.name=\"w\" attr.type=\"int\"/>\n<graph/></graphml>",
            3, "key 'd1' declares the edge attribute 'w' a second time"},
        BadGraphml{"TooDeep", deepXml(257), 3, "elements nested more than 256 deep"},
        BadGraphml{"IdTooLong",
                   "<graphml><graph><node id=\"" + std::string(65537, 'i') +
                       "\"/></graph></graphml>",
                   1, "node id is longer than 65536 bytes"}),
    [](const ::testing::TestParamInfo<BadGraphml> &info) { return std::string(info.param.label); });

// Keys as networkx writes them for an attribute whose values have two types
// (one key per type, under one attr.name), and as Cytoscape writes them (one
// id for a node key and an edge key): read as networkx and igraph read them.
TEST(GraphmlReader, KeysThatRepeatANameOrAnIdAcrossDomains) {
  // Calls the reader directly, because the graphml helper has no way to pass options.
  vmr::graphio::ReadOptions weights;
  weights.weights = true;
  // The edge a-b gets its weight from the long key d0 and b-c from the double key d1. Both keys
  // are called weight, so the two values must end up in one weight per edge, whichever key holds
  // them.
  LoadedGraph nx = vmr::graphio::readGraphml(
      std::string(header) +
          "<key id=\"d1\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
          "<key id=\"d0\" for=\"edge\" attr.name=\"weight\" attr.type=\"long\"/>\n"
          "<graph edgedefault=\"undirected\"><node id=\"a\"/><node id=\"b\"/><node id=\"c\"/>\n"
          "<edge source=\"a\" target=\"b\"><data key=\"d0\">1</data></edge>\n"
          "<edge source=\"b\" target=\"c\"><data key=\"d1\">2.5</data></edge>\n"
          "</graph></graphml>\n",
      "g.graphml", nullptr, weights);
  ASSERT_NE(nx.weights, nullptr);
  std::vector<double> got;
  for (vmr::edge e : nx.graph->edges())
    got.push_back(nx.weights->getEdgeValue(e));
  EXPECT_EQ(got, (std::vector<double>{1.0, 2.5}));
  ASSERT_NE(nx.attributes.edges.find("weight"), nullptr);
  // The long and the double key merge into a single column of the wider type, so 2.5 is not cut to
  // 2.
  EXPECT_EQ(nx.attributes.edges.find("weight")->type(), vmr::graphio::AttributeType::Double);
  EXPECT_EQ(nx.attributes.edges.columns().size(), 1u);

  // The id "name" is declared once for nodes and once for edges, so a data element must be looked
  // up in the domain of the element that holds it. The score is declared as int with a default of
  // 3 and again as float.
  LoadedGraph cy =
      graphml(std::string(header) +
              "<key id=\"name\" for=\"node\" attr.name=\"name\" attr.type=\"string\"/>\n"
              "<key id=\"name\" for=\"edge\" attr.name=\"name\" attr.type=\"string\"/>\n"
              "<key id=\"w\" for=\"edge\" attr.name=\"score\" "
              "attr.type=\"int\"><default>3</default></key>\n"
              "<key id=\"w2\" for=\"edge\" attr.name=\"score\" attr.type=\"float\"/>\n"
              "<graph><node id=\"n0\"><data key=\"name\">Ann</data></node>\n"
              "<node id=\"n1\"><data key=\"name\">Bob</data></node>\n"
              "<edge source=\"n0\" target=\"n1\"><data key=\"name\">Ann (pp) Bob</data>"
              "<data key=\"w2\">0.5</data></edge>\n</graph></graphml>\n");
  // With a node attribute called name, its values replace the ids n0 and n1 as node names, while
  // edges still refer to the ids.
  EXPECT_EQ(nodeNames(cy), (Names{"Ann", "Bob"}));
  const vmr::graphio::AttributeColumn *edgeName = cy.attributes.edges.find("name");
  ASSERT_NE(edgeName, nullptr);
  ASSERT_EQ(edgeName->size(), 1u);
  EXPECT_EQ(edgeName->valueAt(0).text, "Ann (pp) Bob");
  const vmr::graphio::AttributeColumn *score = cy.attributes.edges.find("score");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->type(), vmr::graphio::AttributeType::Float);
  ASSERT_TRUE(score->defaultValue().has_value());
  // The default was declared on the int key, but the merged column is Float, so it must be
  // converted: the 3 is found in the real member as 3.0.
  EXPECT_EQ(score->defaultValue()->real, 3.0);
  // The edge's own value, given through the second key w2, wins over the default that came with
  // the first.
  EXPECT_EQ(score->valueAt(0).real, 0.5);
}

// The other side of the TooDeep case: 256 levels are accepted. The inner elements are no nodes,
// hence the count of 0.
TEST(GraphmlReader, NestingUpToTheBoundIsRead) {
  EXPECT_EQ(graphml(deepXml(256)).nodeCount(), 0u);
}

// A million levels would exhaust the stack of a parser or a tree walk that recurses per element,
// and a crash would take the whole test program down rather than fail one test.
TEST(GraphmlReader, AMillionOpenElementsAreRefusedWithoutCrashing) {
  std::string deep = "<graphml><graph>";
  for (int i = 0; i < 1000000; ++i)
    deep += "<x>";
  EXPECT_THROW(graphml(deep), InputError);
  // Closing every element makes the same text well-formed, so this second refusal cannot come from
  // missing end tags, as the first one could.
  for (int i = 0; i < 1000000; ++i)
    deep += "</x>";
  deep += "</graph></graphml>";
  EXPECT_THROW(graphml(deep), InputError);
}

TEST(GraphmlWriter, WritesTypedKeysAndWhatTheReaderReadsBack) {
  // The names hold characters that XML must escape and a two-byte UTF-8 letter. The three lines
  // name four different nodes, which is why four values follow.
  auto g = edgeList("<a> b&c\n\"q\" <a>\ncaf\xC3\xA9 \"q\"\n");
  // Values are matched to nodes by position, so the first node gets 2. With the flag true the key
  // is typed long and the value is written as 2, without decimals.
  NodeResult communities{"community", true, {2, 0, 1, 0}};
  vmr::graphio::StringSink sink;
  vmr::graphio::writeGraphml(sink, g, communities);
  std::string text = sink.text();
  EXPECT_NE(text.find("<key id=\"d0\" for=\"node\" attr.name=\"community\" attr.type=\"long\"/>"),
            std::string::npos);
  EXPECT_NE(text.find("edgedefault=\"undirected\""), std::string::npos);
  EXPECT_NE(text.find("<node id=\"&lt;a&gt;\"><data key=\"d0\">2</data></node>"), std::string::npos)
      << text;
  // Reading the text back shows that the escapes are undone exactly: names, edge order and
  // direction must survive the round trip.
  auto back = graphml(text);
  EXPECT_EQ(nodeNames(back), nodeNames(g));
  EXPECT_EQ(edgeNames(back), edgeNames(g));
  EXPECT_FALSE(back.directed);
}

TEST(GraphmlWriter, MeasuresAreDoublesInXmlSchemaForm) {
  auto g = edgeList("a b\nb c\n");
  // Direction is set by hand, since the edge list comes out undirected.
  g.directed = true;
  NodeResult values{
      "value",
      false,
      {0.1, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}};
  vmr::graphio::StringSink sink;
  vmr::graphio::writeGraphml(sink, g, values);
  std::string text = sink.text();
  EXPECT_NE(text.find("attr.name=\"value\" attr.type=\"double\""), std::string::npos);
  EXPECT_NE(text.find("edgedefault=\"directed\""), std::string::npos);
  EXPECT_NE(text.find(">0.1<"), std::string::npos);
  // XML Schema spells these doubles INF and NaN, whereas the usual C and C++ formatting gives inf
  // and nan, so the special values need a spelling of their own.
  EXPECT_NE(text.find(">INF<"), std::string::npos);
  EXPECT_NE(text.find(">NaN<"), std::string::npos);
  EXPECT_TRUE(graphml(text).directed);
}

TEST(GraphmlWriter, RefusesNamesXmlCannotCarryBeforeWritingAnything) {
  // Three ways a name can fail: a control character that XML 1.0 cannot hold even as a reference,
  // bytes that never occur in UTF-8, and a lead byte without its continuation.
  for (std::string bad : {std::string("a\x01"), std::string("\xFF\xFE"), std::string("\xC3")}) {
    auto g = edgeList(bad + " ok\n");
    vmr::graphio::StringSink sink;
    EXPECT_THROW(vmr::graphio::writeGraphml(sink, g, NodeResult{"community", true, {0, 0}}),
                 vmr::graphio::FormatError);
    // The names must be checked before the first byte goes out, so a refusal leaves no
    // half-written document behind.
    EXPECT_EQ(sink.text(), "");
  }
}
