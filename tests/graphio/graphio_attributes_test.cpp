// Attributes and names across the graph formats: the typed values, igraph's
// and networkx's files with "name" and typed attributes, the rule name, then
// label, then id, the round trip of attributes through each graph writer,
// the columns a writer leaves out (with the reason), and bad weights.
#include "graphio/Errors.h"
#include "graphio/GraphFile.h"
#include "graphio/Hint.h"
#include "graphio/gml/GmlReader.h"
#include "graphio/graph/Attributes.h"
#include "graphio/xml/GexfReader.h"
#include "graphio/xml/GraphmlReader.h"
#include "tests/support/cli_support.h"
#include "tests/support/graph_round_trip.h"

#include <gtest/gtest.h>

#include <cmath>

using clitest::edgeNames;
using clitest::nodeNames;
using clitest::readFile;
using vmr::graphio::AttributeColumn;
using vmr::graphio::AttributeType;
using vmr::graphio::AttributeValue;
using vmr::graphio::hint;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;
using vmr::graphio::NodeResult;
using vmr::graphio::OutputFormat;
using vmr::graphio::ReadOptions;
using vmr::graphio::Setting;
using Names = std::vector<std::string>;

namespace {

// VEMORA_SOURCE_DIR has to expand to a string literal, because it is joined to the literal after
// it at compile time before name is appended.
std::string fixture(const std::string &name) {
  return readFile(VEMORA_SOURCE_DIR "/tests/fixtures/" + name);
}

// Calls the reader of the given format directly, so nothing here depends on a file name or on
// guessing the format from content. The reader is told the input is called "g". Weights are off
// unless asked for, and a caller that cares about notes has to pass a vector.
LoadedGraph read(vmrfuzz::GraphFormat format, const std::string &text,
                 std::vector<std::string> *notes = nullptr, bool weights = false) {
  ReadOptions options;
  options.weights = weights;
  // The pointer is captured by value and tested on each call, so a null notes simply drops what
  // the reader says.
  auto sink = [notes](const std::string &n) {
    if (notes != nullptr)
      notes->push_back(n);
  };
  switch (format) {
  case vmrfuzz::GraphFormat::Gml:
    return vmr::graphio::readGml(text, "g", sink, options);
  case vmrfuzz::GraphFormat::Gexf:
    return vmr::graphio::readGexf(text, "g", sink, options);
  // Takes Graphml and also any enumerator without a case of its own. A format added to the tests
  // needs its own case above, or its text goes to the GraphML reader.
  default:
    return vmr::graphio::readGraphml(text, "g", sink, options);
  }
}

// Throws when the column is absent, so a test fails with the missing column's name instead of
// dereferencing null. The reference is to the column find points at, not a copy, so keep the graph
// alive while using it.
const AttributeColumn &column(const vmr::graphio::AttributeTable &t, const char *name) {
  const AttributeColumn *c = t.find(name);
  if (c == nullptr)
    throw std::runtime_error(std::string("no column ") + name);
  return *c;
}

} // namespace

// One text to parse as one type. When ok is true both integer and real are compared, so the one
// the type does not use has to be 0: "True" expects integer 1 and real 0, ".5" expects integer 0
// and real 0.5.
struct ValueCase {
  AttributeType type;
  std::string text;
  bool ok;
  long long integer;
  double real;
};

TEST(AttributeValues, ParseAsTheirTypeSay) {
  // HUGE_VAL is positive infinity with IEEE doubles, the value expected for 1e400, which lies
  // beyond the largest double of about 1.8e308.
  const double inf = HUGE_VAL;
  // The limits sit side by side: -9223372036854775808 is the smallest 64-bit integer and parses,
  // while 9223372036854775808 is one past the largest and is refused. For reals, leaving the range
  // is no error: too large becomes an infinity of the same sign, and too small becomes 0, whether
  // written as 1e-400 or as a long decimal without an exponent. Hexadecimal, a decimal comma and
  // empty text are refused.
  for (const ValueCase &c : std::vector<ValueCase>{
           {AttributeType::Boolean, "True", true, 1, 0},
           {AttributeType::Boolean, " false\n", true, 0, 0},
           {AttributeType::Boolean, "0", true, 0, 0},
           {AttributeType::Boolean, "yes", false, 0, 0},
           {AttributeType::Int, "+42", true, 42, 0},
           {AttributeType::Long, "-9223372036854775808", true, INT64_MIN, 0},
           {AttributeType::Long, "9223372036854775808", false, 0, 0},
           {AttributeType::Long, "1.0", false, 0, 0},
           {AttributeType::Long, "++1", false, 0, 0},
           {AttributeType::Double, "1e400", true, 0, inf},
           {AttributeType::Double, "-1e400", true, 0, -inf},
           {AttributeType::Double, "1e-400", true, 0, 0},
           {AttributeType::Double,
            "0.000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000"
            "00000000000000000000000000000000000000000000000001",
            true, 0, 0},
           {AttributeType::Float, "-INF", true, 0, -inf},
           {AttributeType::Double, ".5", true, 0, 0.5},
           {AttributeType::Double, "0x10", false, 0, 0},
           {AttributeType::Double, "1,5", false, 0, 0},
           {AttributeType::Double, "", false, 0, 0},
       }) {
    SCOPED_TRACE(c.text);
    // A fresh value for each case, so a number left by an earlier case cannot sit in the member
    // that the next type leaves alone.
    AttributeValue v;
    ASSERT_EQ(vmr::graphio::parseAttributeValue(c.type, c.text, v), c.ok);
    // After a refusal only the return value is checked; what v then holds is left open.
    if (c.ok) {
      EXPECT_EQ(v.integer, c.integer);
      EXPECT_EQ(v.real, c.real);
    }
  }
  // NaN stands outside the table because it compares unequal to itself, so EXPECT_EQ on real would
  // fail even for a correct parse.
  AttributeValue nan;
  EXPECT_TRUE(vmr::graphio::parseAttributeValue(AttributeType::Double, "NaN", nan));
  EXPECT_TRUE(std::isnan(nan.real));
}

TEST(AttributeColumn, ValuesInAnyOrderStaySortedByElement) {
  AttributeColumn c("x", AttributeType::String);
  AttributeValue v;
  // The elements come out of order and 5 comes twice. Four calls to set leave three entries, in
  // the order 1, 5, 9, so setting an element again adds no second entry.
  for (std::size_t i : {5u, 9u, 1u, 5u}) {
    std::string text = "v" + std::to_string(i);
    v.text = text;
    c.set(i, v);
  }
  ASSERT_EQ(c.size(), 3u);
  // indexAt and valueAt take a position in the sorted entries, while has takes the element's own
  // index. Position 0 is element 1 and position 1 is element 5, hence "v5".
  EXPECT_EQ(c.indexAt(0), 1u);
  EXPECT_EQ(c.valueAt(1).text, "v5");
  EXPECT_TRUE(c.has(9));
  EXPECT_FALSE(c.has(2));
}

TEST(Attributes, IgraphGraphmlAndGmlNameNodesByNameAndKeepTypedAttributes) {
  // Both files describe the same graph, so one set of expectations serves both formats. Only the
  // type of "member" differs.
  for (vmrfuzz::GraphFormat format : {vmrfuzz::GraphFormat::Graphml, vmrfuzz::GraphFormat::Gml}) {
    SCOPED_TRACE(format == vmrfuzz::GraphFormat::Gml ? "gml" : "graphml");
    // Weights are asked for here because the end of the test reads g.weights, which is null when
    // they are not (see the BadWeights test).
    LoadedGraph g = read(
        format,
        fixture(format == vmrfuzz::GraphFormat::Gml ? "names-igraph.gml" : "names-igraph.graphml"),
        nullptr, true);
    EXPECT_EQ(nodeNames(g), (Names{"Ann Lee", "Bob", "Cy"}));
    EXPECT_EQ(edgeNames(g), (Names{"Ann Lee-Bob", "Bob-Cy", "Cy-Ann Lee", "Cy-Cy"}));
    EXPECT_TRUE(g.directed);
    const auto &nodes = g.attributes.nodes;
    EXPECT_EQ(column(nodes, "name").valueAt(0).text, "Ann Lee");
    EXPECT_EQ(column(nodes, "score").valueAt(2).real, -2.0);
    const AttributeColumn &member = column(nodes, "member");
    // GraphML declares a boolean; igraph's GML writes it as a number.
    EXPECT_EQ(member.type(),
              format == vmrfuzz::GraphFormat::Gml ? AttributeType::Long : AttributeType::Boolean);
    // A Boolean and a Long both keep their value in integer, so false and 0 pass the same check.
    EXPECT_EQ(member.valueAt(1).integer, 0);
    EXPECT_EQ(column(g.attributes.edges, "kind").valueAt(3).text, "self");
    // Looks each weight up by its edge, in the graph's own edge order. The 0 among them shows that
    // a zero weight is kept as a weight and not refused or replaced by 1.
    std::vector<double> weights;
    for (vmr::edge e : g.graph->edges())
      weights.push_back(g.weights->getEdgeValue(e));
    EXPECT_EQ(weights, (std::vector<double>{1, 2.5, 0, 4}));
  }
}

// The label becomes part of the test's name, so it has to be unique in the suite and made of
// letters and digits. The notes field is how many notes the reader must give, not their text.
struct NamingCase {
  const char *label;
  vmrfuzz::GraphFormat format;
  std::string text;
  Names names;
  std::size_t notes;
};

class NodeNames : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NodeNames, NameThenLabelThenIdStayingUnique) {
  std::vector<std::string> notes;
  LoadedGraph g = read(GetParam().format, GetParam().text, &notes);
  EXPECT_EQ(nodeNames(g), GetParam().names);
  // On a mismatch the first note is printed; the empty check keeps notes[0] from being read when
  // there is none.
  EXPECT_EQ(notes.size(), GetParam().notes) << (notes.empty() ? "" : notes[0]);
}

// The shared opening of the GraphML cases. It leaves <graph> open, so each case has to add its
// nodes and both closing tags. The "name" key has no attr.type, and the "label" key is declared
// for "all", so the cases also cover an untyped key and one not limited to nodes.
const std::string graphmlKeys =
    "<graphml><key id=\"n\" for=\"node\" attr.name=\"name\"/>"
    "<key id=\"l\" for=\"all\" attr.name=\"label\" attr.type=\"string\"/><graph>";

// In the first GML case node 1 has both and takes its name "N", node 2 has only the label "M", and
// node 3 has an empty name, which counts as none, so its id "3" is used. In the clash cases both
// nodes go back to their ids, with a single note. GraphmlClash shows that a name can also collide
// with an id: node a is named "b" while the unnamed second node has the id b.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeNames,
    ::testing::Values(
        NamingCase{"GmlNameLabelId",
                   vmrfuzz::GraphFormat::Gml,
                   "graph [ node [ id 1 label \"L\" name \"N\" ] node [ id 2 label \"M\" ]"
                   " node [ id 3 name \"\" ] ]",
                   {"N", "M", "3"},
                   0},
        NamingCase{"GmlClash",
                   vmrfuzz::GraphFormat::Gml,
                   "graph [ node [ id 1 name \"x\" ] node [ id 2 label \"x\" ] ]",
                   {"1", "2"},
                   1},
        NamingCase{"GraphmlNameLabelId",
                   vmrfuzz::GraphFormat::Graphml,
                   graphmlKeys + "<node id=\"a\"><data key=\"l\">L</data><data key=\"n\">N</data>"
                                 "</node><node id=\"b\"><data key=\"l\">M</data></node>"
                                 "<node id=\"c\"/></graph></graphml>",
                   {"N", "M", "c"},
                   0},
        NamingCase{"GraphmlClash",
                   vmrfuzz::GraphFormat::Graphml,
                   graphmlKeys + "<node id=\"a\"><data key=\"n\">b</data></node><node id=\"b\"/>"
                                 "</graph></graphml>",
                   {"a", "b"},
                   1},
        NamingCase{"GexfLabelThenId",
                   vmrfuzz::GraphFormat::Gexf,
                   "<gexf><graph><nodes><node id=\"1\" label=\"A\"/><node id=\"2\" label=\"\"/>"
                   "</nodes></graph></gexf>",
                   {"A", "2"},
                   0}),
    [](const ::testing::TestParamInfo<NamingCase> &info) { return std::string(info.param.label); });

// Each graph format gives the attributes back beside the result: the files
// networkx and igraph wrote, through our writer and reader, with the same
// values on the same elements (graph_round_trip.h compares them).
TEST(Attributes, SurviveTheRoundTripOfEachGraphFormat) {
  struct Case {
    vmrfuzz::GraphFormat format;
    const char *file;
  };
  for (const Case &c : {Case{vmrfuzz::GraphFormat::Graphml, "names-igraph.graphml"},
                        Case{vmrfuzz::GraphFormat::Gml, "names-igraph.gml"},
                        Case{vmrfuzz::GraphFormat::Gexf, "karate-networkx.gexf"},
                        Case{vmrfuzz::GraphFormat::Gexf, "quotes-networkx.gexf"}}) {
    SCOPED_TRACE(c.file);
    // Kept in a named string because roundTrip gets only a pointer and a length into it, so the
    // bytes have to live through the call.
    const std::string bytes = fixture(c.file);
    std::string failure;
    EXPECT_TRUE(vmrfuzz::roundTrip(c.format, reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                   bytes.size(), failure))
        << failure;
  }
  // And by hand: karate's club through GraphML and GML.
  LoadedGraph karate = read(vmrfuzz::GraphFormat::Gexf, fixture("karate-networkx.gexf"));
  // One value for each of the 34 nodes. They are given as the double 3.0 and are expected back as
  // the integer 3.
  NodeResult result{"community", true, std::vector<double>(34, 3.0)};
  for (OutputFormat out : {OutputFormat::Graphml, OutputFormat::Gml}) {
    vmr::graphio::StringSink sink;
    // The result is written beside the attributes karate already has, so the text read back must
    // hold "club" and "community" together.
    vmr::graphio::writeResult(sink, out, karate, result);
    LoadedGraph back =
        read(out == OutputFormat::Gml ? vmrfuzz::GraphFormat::Gml : vmrfuzz::GraphFormat::Graphml,
             sink.text());
    EXPECT_EQ(column(back.attributes.nodes, "club").valueAt(33).text, "Officer");
    EXPECT_EQ(column(back.attributes.nodes, "community").valueAt(0).integer, 3);
    // The graph was read without weights, yet its weight is still there as an ordinary edge
    // attribute, and it survives the writer too.
    EXPECT_EQ(column(back.attributes.edges, "weight").valueAt(0).real, 4.0);
  }
}

TEST(Attributes, WritersSayWhichColumnsTheyLeaveOut) {
  // Each key tests one rule: "community" has the result's name, "two words" has a space that a GML
  // key cannot hold, and the edge's "source" is a key GML needs itself. The label of node b equals
  // the name the node already has, and no format below is expected to report it.
  LoadedGraph g = read(vmrfuzz::GraphFormat::Graphml,
                       "<graphml><key id=\"c\" for=\"node\" attr.name=\"community\"/>"
                       "<key id=\"s\" for=\"node\" attr.name=\"two words\"/>"
                       "<key id=\"t\" for=\"edge\" attr.name=\"source\"/>"
                       "<key id=\"l\" for=\"node\" attr.name=\"label\"/><graph>"
                       "<node id=\"a\"><data key=\"c\">old</data><data key=\"s\">x</data></node>"
                       "<node id=\"b\"><data key=\"l\">b</data></node>"
                       "<edge source=\"a\" target=\"b\"><data key=\"t\">q</data></edge>"
                       "</graph></graphml>");
  NodeResult result{"community", true, {0, 1}};
  // Gathers the notes for one format in a new list, so the calls do not mix. The "out" passed
  // along is the prefix seen in the expected messages.
  auto notes = [&](OutputFormat format) {
    Names out;
    vmr::graphio::noteLeftOutColumns(format, g, result, "out",
                                     [&](const std::string &n) { out.push_back(n); });
    return out;
  };
  const std::string replaced = "out: note: the node attribute 'community' is not written: the "
                               "result 'community' takes its place";
  EXPECT_EQ(notes(OutputFormat::Graphml), Names{replaced});
  EXPECT_EQ(notes(OutputFormat::Gexf), Names{replaced});
  // The whole list is compared, so the order counts as well: the node columns' notes come before
  // the edge column's.
  EXPECT_EQ(notes(OutputFormat::Gml),
            (Names{replaced,
                   "out: note: the node attribute 'two words' is not written: GML keys are a "
                   "letter, then letters, digits or '_'",
                   "out: note: the edge attribute 'source' is not written: GML uses the key for "
                   "the edge's end"}));
  // A Tsv result gives no note at all, not even for the "community" column that both XML formats
  // report.
  EXPECT_EQ(notes(OutputFormat::Tsv), Names{});
}

// The line is the one, counted from 1, that the error has to name. The label becomes part of the
// test's name.
struct BadWeight {
  const char *label;
  vmrfuzz::GraphFormat format;
  std::string text;
  std::size_t line;
};

class BadWeights : public ::testing::TestWithParam<BadWeight> {};

// The same text is read twice: with weights it must be refused, and without them it must load, so
// a bad weight harms only those who ask for weights.
TEST_P(BadWeights, AreErrorsOnTheirLineWhenReadAndANoteWhenNot) {
  const BadWeight &c = GetParam();
  try {
    read(c.format, c.text, nullptr, true);
    // FAIL returns from the test at once, so the second half runs only after the expected error
    // was caught.
    FAIL() << "accepted";
  } catch (const InputError &e) {
    EXPECT_EQ(e.line(), c.line);
    EXPECT_NE(std::string(e.what()).find("is not a finite number >= 0"), std::string::npos)
        << e.what();
  }
  std::vector<std::string> notes;
  LoadedGraph g = read(c.format, c.text, &notes);
  EXPECT_EQ(g.weights, nullptr);
  // An ASSERT, because notes[0] is read next and would be out of range in an empty list.
  ASSERT_EQ(notes.size(), 1u);
  // The end of the expected text comes from hint itself, so the test follows whatever wording hint
  // gives for the setting.
  EXPECT_NE(notes[0].find("note: the edges have weights, which are ignored without " +
                          hint(Setting::Weights)),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadWeights,
    ::testing::Values(
        BadWeight{"GmlNegative", vmrfuzz::GraphFormat::Gml,
                  "graph [ node [ id 1 ]\n edge [ source 1 target 1 weight 2 ]\n"
                  " edge [ source 1 target 1\n weight -0.5 ] ]",
                  4},
        BadWeight{"GmlInfinite", vmrfuzz::GraphFormat::Gml,
                  "graph [ node [ id 1 ]\n edge [ source 1 target 1 weight +INF ] ]", 2},
        BadWeight{"GraphmlNan", vmrfuzz::GraphFormat::Graphml,
                  "<graphml><key id=\"w\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>"
                  "\n<graph><node id=\"a\"/>\n<edge source=\"a\" target=\"a\">\n<data "
                  "key=\"w\">NaN</data></edge></graph></graphml>",
                  4},
        BadWeight{"GexfWord", vmrfuzz::GraphFormat::Gexf,
                  "<gexf><graph><nodes><node id=\"a\"/></nodes><edges>\n\n<edge source=\"a\" "
                  "target=\"a\" weight=\"1e999\"/></edges></graph></gexf>",
                  3}),
    [](const ::testing::TestParamInfo<BadWeight> &info) { return std::string(info.param.label); });
