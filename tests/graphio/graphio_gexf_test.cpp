// GEXF: the reader on files networkx wrote (tests/fixtures) and on the forms
// Gephi writes, its refusals (message and line), and the writer, read back
// by the reader with the attributes it carries.
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/xml/GexfReader.h"
#include "graphio/xml/GexfWriter.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <cmath>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::readFile;
using vmr::graphio::AttributeColumn;
using vmr::graphio::AttributeType;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::NodeResult;
using vmr::graphio::ReadOptions;
using vmr::graphio::Setting;
using Names = std::vector<std::string>;

namespace {

// The name "g.gexf" is what the notes start with, as in "g.gexf:9: note: ...". With weights false
// the reader still keeps a weight column among the edge attributes, but reports the weights as
// ignored.
LoadedGraph gexf(const std::string &text, std::vector<std::string> *notes = nullptr,
                 bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  return vmr::graphio::readGexf(
      text, "g.gexf",
      [notes](const std::string &n) {
        // The reader gets this callback in every test, also in those that do not collect notes, so
        // the null pointer has to be handled here.
        if (notes != nullptr)
          notes->push_back(n);
      },
      options);
}

// The sink keeps the text in memory, so a test can search it and hand it straight back to gexf().
std::string written(const LoadedGraph &g, const NodeResult &r) {
  vmr::graphio::StringSink sink;
  vmr::graphio::writeGexf(sink, g, r);
  return sink.text();
}

// Throws on a missing column instead of handing on a null pointer. GoogleTest reports the
// exception with the column's name as a failure of that test, and the other tests still run.
const AttributeColumn &column(const vmr::graphio::AttributeTable &t, const char *name) {
  const AttributeColumn *c = t.find(name);
  if (c == nullptr)
    throw std::runtime_error(std::string("no column ") + name);
  return *c;
}

const std::string gephiStyle =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:viz=\"http://gexf.net/1.3/viz\" version=\"1.3\">\n"
    "<graph defaultedgetype=\"directed\">\n"
    "<attributes class=\"node\">\n"
    "<attribute id=\"0\" title=\"club\" type=\"string\"><default>none</default></attribute>\n"
    "<attribute id=\"1\" title=\"age\" type=\"integer\"/>\n"
    "<attribute id=\"2\" title=\"big\" type=\"long\"/>\n"
    "<attribute id=\"3\" title=\"ok\" type=\"boolean\"/>\n"
    "<attribute id=\"4\" title=\"tags\" type=\"liststring\"/>\n"
    "</attributes>\n"
    "<attributes class=\"edge\"><attribute id=\"k\" title=\"kind\" type=\"string\"/></attributes>\n"
    "<nodes>\n"
    "<node id=\"1\" label=\"Ann\"><attvalues><attvalue for=\"0\" value=\"Mr. Hi\"/>"
    "<attvalue for=\"1\" value=\"31\"/><attvalue for=\"2\" value=\"-9223372036854775808\"/>"
    "<attvalue for=\"3\" value=\"true\"/><attvalue for=\"4\" value=\"[a|b]\"/></attvalues>"
    "<viz:color r=\"255\" g=\"0\" b=\"0\"/></node>\n"
    "<node id=\"2\"/>\n"
    "</nodes>\n<edges>\n"
    "<edge id=\"e\" source=\"2\" target=\"1\" weight=\"2.5\" label=\"first\">"
    "<attvalues><attvalue for=\"k\" value=\"x\"/></attvalues></edge>\n"
    "<edge source=\"1\" target=\"1\" type=\"undirected\"/>\n"
    "</edges>\n</graph>\n</gexf>\n";

} // namespace

TEST(GexfReader, ReadsNetworkxKarateWithItsClubAndWeights) {
  std::vector<std::string> notes;
  LoadedGraph g =
      gexf(readFile(VEMORA_SOURCE_DIR "/tests/fixtures/karate-networkx.gexf"), &notes, true);
  // Stops the test on a wrong count, because the checks below read fixed positions up to node 33.
  ASSERT_EQ(g.nodeCount(), 34u);
  EXPECT_EQ(g.name(0), "0");
  EXPECT_FALSE(g.directed);
  ASSERT_EQ(g.graph->numberOfEdges(), 78u);
  EXPECT_EQ(edgeNames(g)[0], "0-1");
  const AttributeColumn &club = column(g.attributes.nodes, "club");
  EXPECT_EQ(club.type(), AttributeType::String);
  EXPECT_EQ(club.size(), 34u);
  EXPECT_EQ(club.valueAt(0).text, "Mr. Hi");
  EXPECT_EQ(club.valueAt(33).text, "Officer");
  const AttributeColumn &weight = column(g.attributes.edges, "weight");
  // The file's weight arrives in two places, as an attribute column addressed by edge position and
  // as the weight map addressed by edge. Both must give 4 for the first edge, 0-1.
  EXPECT_EQ(weight.valueAt(0).real, 4.0);
  EXPECT_EQ(g.weights->getEdgeValue(g.graph->edges()[0]), 4.0);
  // Weights were asked for, so not even the note about ignored weights may appear.
  EXPECT_EQ(notes, Names{});
}

TEST(GexfReader, GephiFormsTypesDefaultsAndNotes) {
  std::vector<std::string> notes;
  LoadedGraph g = gexf(gephiStyle, &notes);
  EXPECT_TRUE(g.directed);
  // A node is named by its label, or by its id if it has none: id 1 becomes "Ann", id 2 stays "2".
  // The edge from 2 to 1 is therefore "2-Ann".
  EXPECT_EQ(nodeNames(g), (Names{"Ann", "2"}));
  EXPECT_EQ(edgeNames(g), (Names{"2-Ann", "Ann-Ann"}));
  const auto &nodes = g.attributes.nodes;
  EXPECT_EQ(column(nodes, "club").defaultValue()->text, "none");
  EXPECT_EQ(column(nodes, "age").type(), AttributeType::Int);
  EXPECT_EQ(column(nodes, "age").valueAt(0).integer, 31);
  // The lowest 64-bit value is a trap for a parser that reads the digits first and negates
  // afterwards, since 9223372036854775808 is one more than the highest positive value.
  EXPECT_EQ(column(nodes, "big").valueAt(0).integer, INT64_MIN);
  // Booleans are kept in the integer field, true as 1.
  EXPECT_EQ(column(nodes, "ok").valueAt(0).integer, 1);
  EXPECT_EQ(column(nodes, "tags").type(), AttributeType::String);
  // A value the file does not give is absent, not 0; has() tells the two apart.
  EXPECT_FALSE(column(nodes, "age").has(1));
  // The column is filled although this call leaves weights off; the setting decides about the
  // graph's weights, not about the attribute.
  EXPECT_EQ(column(g.attributes.edges, "weight").valueAt(0).real, 2.5);
  EXPECT_FALSE(column(g.attributes.edges, "weight").has(1));
  EXPECT_EQ(column(g.attributes.edges, "label").valueAt(0).text, "first");
  EXPECT_EQ(column(g.attributes.edges, "kind").valueAt(0).text, "x");
  // The whole list is compared, so the order, the number and the wording of the notes are fixed.
  // The end of the second one comes from hint(), which spares this test a change when that wording
  // changes.
  EXPECT_EQ(notes,
            (Names{"g.gexf:9: note: attribute 'tags' of the GEXF type 'liststring' is kept as a "
                   "string",
                   "g.gexf:17: note: the edges have weights, which are ignored without " +
                       hint(Setting::Weights),
                   "g.gexf:18: note: edges whose type differs from the graph's defaultedgetype "
                   "are read as directed"}));
}

// A line of 0 means that the message belongs to no line, as for the empty text. The label becomes
// part of the test's name.
struct BadGexf {
  const char *label;
  std::string text;
  std::size_t line;
  std::string message;
};

class GexfRefuses : public ::testing::TestWithParam<BadGexf> {};

TEST_P(GexfRefuses, WithTheLineAndTheReason) {
  const BadGexf &c = GetParam();
  try {
    // Weights are asked for because the BadWeight case is about the value of one.
    gexf(c.text, nullptr, true);
    // FAIL records the failure and returns. An exception of another type than InputError is not
    // caught here and fails the test through GoogleTest.
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

const std::string head = "<gexf version=\"1.2\">\n<graph>\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GexfRefuses,
    ::testing::Values(
        BadGexf{"Empty", "", 0, "not well-formed XML: No document element found"},
        BadGexf{"WrongRoot", "<?xml version=\"1.0\"?>\n<graphml/>", 2,
                "not GEXF: the root element is <graphml>, not <gexf>"},
        BadGexf{"NoGraph", "<gexf>\n<meta/>\n</gexf>", 1, "no <graph> element in <gexf>"},
        BadGexf{"NodeWithoutId", head + "<nodes>\n<node label=\"a\"/>\n</nodes></graph></gexf>", 4,
                "node without a id attribute"},
        BadGexf{"DuplicateId",
                head + "<nodes>\n<node id=\"a\"/>\n<node id=\"a\"/>\n</nodes></graph></gexf>", 5,
                "duplicate node id 'a' (first declared on line 4)"},
        BadGexf{"UndeclaredEnd",
                head + "<nodes><node id=\"a\"/></nodes>\n<edges>\n<edge source=\"a\" "
                       "target=\"b\"/>\n</edges></graph></gexf>",
                5, "edge target 'b' is not the id of a node of the graph"},
        BadGexf{"BadValue",
                head + "<attributes class=\"node\"><attribute id=\"0\" title=\"n\" "
                       "type=\"integer\"/></attributes>\n<nodes><node id=\"a\"><attvalues>\n"
                       "<attvalue for=\"0\" value=\"1.5\"/>\n</attvalues></node></nodes>"
                       "</graph></gexf>",
                5, "value '1.5' of the node attribute 'n' is not a int"},
        BadGexf{"BadWeight",
                head + "<nodes><node id=\"a\"/></nodes>\n<edges>\n<edge source=\"a\" "
                       "target=\"a\" weight=\"-2\"/>\n</edges></graph></gexf>",
                5, "edge weight '-2' is not a finite number >= 0"},
        BadGexf{"TwiceDeclared",
                head + "<attributes class=\"edge\">\n<attribute id=\"0\" title=\"w\"/>\n"
                       "<attribute id=\"1\" title=\"w\"/>\n</attributes></graph></gexf>",
                5, "the edge attribute 'w' is declared a second time"}),
    [](const ::testing::TestParamInfo<BadGexf> &info) { return std::string(info.param.label); });

TEST(GexfWriter, CommunityIsAnIntegerAttributeAndAttributesComeBack) {
  LoadedGraph g = gexf(gephiStyle);
  // One value per node in index order: Ann gets 1 and node 2 gets 0. The flag true makes the
  // result an integer attribute.
  NodeResult communities{"community", true, {1, 0}};
  std::string text = written(g, communities);
  // The result takes id 0, which belonged to "club" in the input, so attribute ids are given anew
  // on writing and must not be relied on across a round trip.
  EXPECT_NE(text.find("<attribute id=\"0\" title=\"community\" type=\"integer\"/>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("defaultedgetype=\"directed\""), std::string::npos);
  // The id written is the node's name, "Ann", not the "1" it had in the input.
  EXPECT_NE(text.find("<node id=\"Ann\" label=\"Ann\"><attvalues><attvalue for=\"0\" "
                      "value=\"1\"/>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("weight=\"2.5\" label=\"first\""), std::string::npos) << text;
  LoadedGraph back = gexf(text);
  EXPECT_EQ(nodeNames(back), nodeNames(g));
  EXPECT_EQ(edgeNames(back), edgeNames(g));
  EXPECT_TRUE(back.directed);
  EXPECT_EQ(column(back.attributes.nodes, "community").valueAt(0).integer, 1);
  // Types and lengths are compared for the whole column, values only for Ann, who has one in each.
  // Integer and text are both checked whatever the type, so the loop needs no case for each type.
  for (const char *name : {"club", "age", "big", "ok", "tags"}) {
    SCOPED_TRACE(name);
    const AttributeColumn &a = column(g.attributes.nodes, name),
                          &b = column(back.attributes.nodes, name);
    EXPECT_EQ(a.type(), b.type());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.valueAt(0).integer, b.valueAt(0).integer);
    EXPECT_EQ(a.valueAt(0).text, b.valueAt(0).text);
  }
  EXPECT_EQ(column(back.attributes.nodes, "club").defaultValue()->text, "none");
  EXPECT_EQ(column(back.attributes.edges, "kind").valueAt(0).text, "x");
  EXPECT_EQ(column(back.attributes.edges, "weight").valueAt(0).real, 2.5);
  EXPECT_EQ(column(back.attributes.edges, "label").valueAt(0).text, "first");
}

TEST(GexfWriter, MeasuresAreDoublesAndUnwritableNamesAreRefusedFirst) {
  LoadedGraph g = clitest::edgeList("a b\n");
  // The flag false gives a double attribute even where a value happens to be whole. NaN has to be
  // spelled as XML Schema spells it, "NaN".
  std::string text = written(g, NodeResult{"value", false, {0.5, NAN}});
  EXPECT_NE(text.find("title=\"value\" type=\"double\""), std::string::npos);
  EXPECT_NE(text.find("value=\"NaN\""), std::string::npos);
  // The first name contains the control character 0x01, which XML 1.0 cannot hold, not even as a
  // character reference, so no escaping could help.
  LoadedGraph bad = clitest::edgeList("a\x01 b\n");
  vmr::graphio::StringSink sink;
  EXPECT_THROW(vmr::graphio::writeGexf(sink, bad, NodeResult{"community", true, {0, 0}}),
               vmr::graphio::FormatError);
  // The names have to be checked before the first byte goes out; otherwise a refusal would leave
  // the beginning of a file in the sink.
  EXPECT_EQ(sink.text(), "");
}
