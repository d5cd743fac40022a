// The external forms of a property: value texts (also under a process-wide
// locale with a decimal comma), refused texts, the binary form of one value
// on a stream, and the meta-value calculator hook with its fatal warning.
#include "tests/support/property_test_support.h"
#include "tests/support/text_case_name.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PropertyTypes.h>
#include <vemora/Streams.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vmr;
using namespace vmr_test;

namespace {

// Decimal comma and dot grouping, as in many European locales.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character's numeric value is the group size, so 1234567 would print as 1.234.567. Text
  // code that followed the global locale would thus go wrong on whole numbers as well as on
  // fractions.
  std::string do_grouping() const override { return "\3"; }
};

// Makes the comma locale the global one for its lifetime.
class GlobalCommaLocale {
public:
  // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
  // std::locale::global returns the locale it replaces, which is kept for the destructor. Streams
  // that already exist keep their own locale; those constructed from now on take the comma one.
  GlobalCommaLocale()
      : previous(std::locale::global(std::locale(std::locale::classic(), new CommaPunct))) {}
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT;
  // otherwise the comma would leak into the tests that run after it.
  ~GlobalCommaLocale() { std::locale::global(previous); }

private:
  std::locale previous;
};

// The bodies are written once against K, which supplies the property type, the element type and
// static functions for the node or the edge side. A test therefore says K::set or K::read and runs
// for nodes and edges of both value types.
template <typename K> class TextStreamKindTest : public ::testing::Test {
protected:
  typedef typename K::Elt Elt;

  void SetUp() override {
    // Five nodes in a ring give five edges too, the last one from 4 back to 0. Both sides thus
    // have five elements with ids 0 to 4, and the tests can use the same positions for either.
    std::vector<node> n = graph->addNodes(5);
    for (unsigned int i = 0; i < 5; ++i)
      graph->addEdge(n[i], n[(i + 1) % 5]);
    elts = K::all(graph.get());
  }

  // Everything a failed setter must leave alone.
  std::string snapshot(const typename K::Property &p) const {
    // For a boolean property with only element 1 set to true this gives
    // "false|false,true,false,false,false,|1,". The ids at the end matter because the value texts
    // alone cannot tell whether an element that reads as the default is also missing from the
    // non-default listing.
    std::string s = K::defaultText(p) + "|";
    for (Elt e : elts)
      s += K::text(p, e) + ",";
    s += "|";
    for (unsigned int id : ids(drain(K::nonDefault(p, nullptr))))
      s += std::to_string(id) + ",";
    return s;
  }

  // The properties are locals of the test bodies, so they are destroyed before the graph they were
  // built on.
  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<Elt> elts;
};

typedef ::testing::Types<DoubleNodes, DoubleEdges, BoolNodes, BoolEdges> Kinds;
TYPED_TEST_SUITE(TextStreamKindTest, Kinds, KindNames);

TYPED_TEST(TextStreamKindTest, RefusedTextsChangeNothingAndNotifyNothing) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  // One explicit value is in place before the snapshot, so a refused call that dropped the
  // explicit values would show up as well as one that stored something.
  K::set(p, this->elts[1], K::one());
  const std::string before = this->snapshot(p);
  // The recorder is attached after the setup write, so whatever it has seen at the end came from
  // the refused calls.
  PropertyRecorder<typename K::Property> rec(p);
  // The double list breaks the first word in several ways; a valid first word followed by others
  // is accepted and tested further down. The boolean side is stricter, refusing "true false". It
  // also refuses the text "2", although a byte of value 2 reads as true in the binary form.
  const std::vector<std::string> bad =
      K::isDouble ? std::vector<std::string>{"", " ", "abc", "1.5x", "1,5", "x 2", "--1"}
                  : std::vector<std::string>{"", "yes", "truex", "2", "true false"};
  for (const std::string &t : bad) {
    SCOPED_TRACE("text \"" + t + "\"");
    EXPECT_FALSE(K::setText(p, this->elts[0], t));
    EXPECT_FALSE(K::setDefaultText(p, t));
    EXPECT_FALSE(K::setAllText(p, t));
    EXPECT_FALSE(K::setAllTextOn(p, t, this->graph.get()));
    EXPECT_FALSE(K::setTextToGraph(p, t, this->graph.get()));
    // Comparing once per text, after all five setters, is enough: the trace names the text, and a
    // change made by one of them would still be visible here.
    EXPECT_EQ(this->snapshot(p), before);
  }
  EXPECT_TRUE(rec.seen.empty());
}

TYPED_TEST(TextStreamKindTest, AcceptedTextsReachTheTypedOperations) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  const std::string one = K::isDouble ? "2.5" : "true";
  ASSERT_TRUE(K::setText(p, this->elts[2], one));
  EXPECT_EQ(K::get(p, this->elts[2]), K::one());
  EXPECT_EQ(K::text(p, this->elts[2]), one);

  // The default text changes the default and no element's value.
  ASSERT_TRUE(K::setDefaultText(p, one));
  EXPECT_EQ(K::defaultText(p), one);
  EXPECT_EQ(K::get(p, this->elts[0]), K::zero());
  // The count is taken against the new default. Element 2 holds the same value as that default and
  // no longer counts, while the other four kept their old value and now differ from it: 5 - 1 = 4.
  EXPECT_EQ(K::count(p, nullptr), 4u);

  // Setting all by text changes the default and drops every explicit value.
  const std::string zero = K::isDouble ? "0" : "false";
  // The text is the old default, so afterwards the four differing elements and element 2 must all
  // read as that value again, with nothing held explicitly.
  ASSERT_TRUE(K::setAllText(p, zero));
  EXPECT_EQ(K::getDefault(p), K::zero());
  EXPECT_EQ(K::count(p, nullptr), 0u);
  EXPECT_EQ(K::get(p, this->elts[2]), K::zero());
}

TYPED_TEST(TextStreamKindTest, SetAllTextOnAGraphIsTheGraphSetter) {
  typedef TypeParam K;
  Spy<typename K::Property> p(this->graph.get(), "p");
  Graph *sub = this->graph->addSubGraph();
  // Both end nodes are added before the edge that joins them, so the subgraph holds nodes 3 and 4
  // and edge 3. This is why the expected ids below differ between the node and the edge kinds.
  sub->addNode(node(3));
  sub->addNode(node(4));
  sub->addEdge(this->graph->edges()[3]); // 3 -> 4
  const std::string one = K::isDouble ? "2.5" : "true";

  EXPECT_TRUE(K::setAllTextOn(p, one, sub));
  const std::string forwarded =
      K::isNode ? "setStringValueToGraphNodes" : "setStringValueToGraphEdges";
  ASSERT_FALSE(p.calls.empty());
  // Only the first recorded call is compared, because the graph setter may go on to call further
  // recorded operations once the text is accepted.
  EXPECT_EQ(p.calls.front(), forwarded);
  // The default stays as it was; the value is held explicitly by the subgraph's elements and
  // nowhere else.
  EXPECT_EQ(K::getDefault(p), K::zero());
  const std::vector<unsigned int> inSub =
      K::isNode ? std::vector<unsigned int>{3, 4} : std::vector<unsigned int>{3};
  EXPECT_EQ(ids(drain(K::nonDefault(p, nullptr))), inSub);

  p.calls.clear();
  EXPECT_FALSE(K::setAllTextOn(p, "nonsense", sub));
  // Here the whole list is compared. The refused text must still be forwarded, but no other
  // recorded operation may follow.
  EXPECT_EQ(p.calls, (std::vector<std::string>{forwarded}));
}

TYPED_TEST(TextStreamKindTest, BinaryValueRoundTripIsSilent) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  K::set(p, this->elts[0], K::one());
  std::stringstream bytes;
  K::write(p, bytes, this->elts[0]);
  K::write(p, bytes, this->elts[1]); // a default-valued element
  // Two values take exactly twice the value size, so there is no header or separator between them,
  // and a default-valued element is written in full like any other.
  EXPECT_EQ(bytes.str().size(), 2 * K::valueSize(p));

  PropertyRecorder<typename K::Property> rec(p);
  // Reading starts at the first byte written, since a string stream keeps separate read and write
  // positions. Element 3 receives the value of element 0, and element 4 that of element 1.
  ASSERT_TRUE(K::read(p, bytes, this->elts[3]));
  ASSERT_TRUE(K::read(p, bytes, this->elts[4]));
  EXPECT_EQ(K::get(p, this->elts[3]), K::one());
  EXPECT_EQ(K::get(p, this->elts[4]), K::zero());
  // Only the value that differs from the default is held explicitly.
  EXPECT_EQ(ids(drain(K::nonDefault(p, nullptr))), (std::vector<unsigned int>{0, 3}));
  EXPECT_TRUE(rec.seen.empty());

  // Nothing left: the read fails and stores nothing.
  EXPECT_FALSE(K::read(p, bytes, this->elts[2]));
  EXPECT_EQ(K::get(p, this->elts[2]), K::zero());
}

TYPED_TEST(TextStreamKindTest, ShortStreamsAreRefused) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  K::set(p, this->elts[1], K::one());
  // One byte too few means seven bytes for a double and an empty stream for a boolean. The bytes
  // are non-zero, so a partly filled double that was stored anyway would differ from the expected
  // zero.
  const std::string shortBytes(K::valueSize(p) - 1, '\x01');
  std::istringstream value(shortBytes);
  EXPECT_FALSE(K::read(p, value, this->elts[0]));
  EXPECT_EQ(K::get(p, this->elts[0]), K::zero());
  std::istringstream defaultBytes(shortBytes);
  EXPECT_FALSE(K::readDefault(p, defaultBytes));
  EXPECT_EQ(K::getDefault(p), K::zero());
  EXPECT_EQ(K::get(p, this->elts[1]), K::one());
  // The failed default read must not have cleared anything either: reading a default drops the
  // explicit values, but only after the bytes have arrived.
  EXPECT_EQ(K::count(p, nullptr), 1u);
}

TYPED_TEST(TextStreamKindTest, ReadingTheDefaultDropsExplicitValues) {
  typedef TypeParam K;
  typename K::Property source(this->graph.get());
  // Setting every element also sets the default, which is how the source comes to have a default
  // worth writing.
  K::setAll(source, K::one());
  std::stringstream bytes;
  K::writeDefault(source, bytes);

  typename K::Property p(this->graph.get(), "p");
  K::set(p, this->elts[1], K::one());
  PropertyRecorder<typename K::Property> rec(p);
  ASSERT_TRUE(K::readDefault(p, bytes));
  EXPECT_EQ(K::getDefault(p), K::one());
  // Unlike the default text setter, which keeps the elements' values, this read makes every
  // element follow the new default. Element 1 loses its explicit entry, and element 0, which was
  // never set, now reads as the new value.
  EXPECT_EQ(K::count(p, nullptr), 0u);
  EXPECT_EQ(K::get(p, this->elts[0]), K::one());
  EXPECT_TRUE(rec.seen.empty());
}

// ---- exact forms -----------------------------------------------------------

struct DoubleText {
  double value;
  const char *text;
};

class DoubleTextTest : public ::testing::TestWithParam<DoubleText> {
protected:
  // One node gets its value through the typed setter and is read as text; the other is set from
  // that text and read back.
  void SetUp() override { n = graph->addNodes(2); }
  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<node> n;
};

TEST_P(DoubleTextTest, TextFormIsTheSameUnderADecimalCommaLocale) {
  const DoubleText c = GetParam();
  for (bool comma : {false, true}) {
    SCOPED_TRACE(comma ? "decimal comma locale" : "classic locale");
    // The pointer stays null in the classic round. In the other round it is constructed before the
    // property and any stream, and it puts the old locale back at the end of the iteration.
    std::unique_ptr<GlobalCommaLocale> locale(comma ? new GlobalCommaLocale : nullptr);
    if (comma) {
      std::ostringstream probe;
      // Without this probe the round would pass even if the locale had not been installed, and
      // would prove nothing.
      probe << 0.5;
      ASSERT_EQ(probe.str(), "0,5") << "the comma locale is not in force";
    }
    DoubleProperty p(graph.get());
    p.setNodeValue(n[0], c.value);
    // The graph has no edges, so this value can be observed only through the edge default, whose
    // text is checked below.
    p.setAllEdgeValue(c.value);
    EXPECT_EQ(p.getNodeStringValue(n[0]), c.text);
    EXPECT_EQ(p.getEdgeDefaultStringValue(), c.text);
    ASSERT_TRUE(p.setNodeStringValue(n[1], c.text));
    // The texts are compared, not the numbers, because six significant digits lose information:
    // 1234567 is written as 1.23457e+06, which reads back as 1234570 and then gives the same text
    // again.
    EXPECT_EQ(p.getNodeStringValue(n[1]), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, DoubleTextTest,
                         ::testing::Values(DoubleText{0.5, "0.5"}, DoubleText{3, "3"},
                                           DoubleText{1234567, "1.23457e+06"},
                                           DoubleText{-0.25, "-0.25"}, DoubleText{1e-7, "1e-07"}),
                         [](const ::testing::TestParamInfo<DoubleText> &info) {
                           // Test names may not contain dots, signs or plus characters, so the
                           // text cannot serve as a name unchanged.
                           return testnames::textCaseName(info.param.text);
                         });

TEST(DoubleTextParse, ParsesTheDotFormUnderADecimalCommaLocale) {
  std::unique_ptr<Graph> graph(newGraph());
  node n = graph->addNode();
  GlobalCommaLocale comma;
  DoubleProperty p(graph.get());
  ASSERT_TRUE(p.setNodeStringValue(n, "0.5"));
  EXPECT_EQ(p.getNodeValue(n), 0.5);
  // A reader that followed the global locale would take this as 0.75, and one that ignored the
  // rest of the word would take it as 0. It must be refused, with the earlier 0.5 left in place.
  EXPECT_FALSE(p.setNodeStringValue(n, "0,75"));
  EXPECT_EQ(p.getNodeValue(n), 0.5);
}

// The text setters answer what the value type's stream reader answers: the
// first word is the value, whatever follows it.
TEST(DoubleTextParse, TheFirstWordIsTheValueAsTheReaderReadsIt) {
  std::unique_ptr<Graph> graph(newGraph());
  std::vector<node> n = graph->addNodes(2);
  graph->addEdge(n[0], n[1]);
  DoubleProperty p(graph.get(), "p");
  // The value type's reader is called directly first, to fix the behaviour that the setters below
  // are compared with.
  double read = 0;
  std::istringstream stream("3 4");
  ASSERT_TRUE(DoubleType::read(stream, read));
  EXPECT_EQ(read, 3.0);

  EXPECT_TRUE(p.setNodeStringValue(n[0], "3 4"));
  EXPECT_EQ(p.getNodeValue(n[0]), 3.0);
  EXPECT_TRUE(p.setEdgeStringValue(edge(0), " -2 nonsense"));
  EXPECT_EQ(p.getEdgeValue(edge(0)), -2.0);
  EXPECT_TRUE(p.setNodeDefaultStringValue("1.5 2.5"));
  EXPECT_EQ(p.getNodeDefaultValue(), 1.5);
  // The new default of 1.5 must not reach node 0, which keeps the value it was given above.
  EXPECT_EQ(p.getNodeValue(n[0]), 3.0);
  EXPECT_TRUE(p.setStringValueToGraphNodes("7 8", graph.get()));
  EXPECT_EQ(p.getNodeValue(n[1]), 7.0);
  EXPECT_TRUE(p.setAllEdgeStringValue("9 x"));
  EXPECT_EQ(p.getEdgeDefaultValue(), 9.0);
}

TEST(BooleanText, Words) {
  std::unique_ptr<Graph> graph(newGraph());
  node n = graph->addNode();
  BooleanProperty p(graph.get());
  EXPECT_EQ(p.getNodeStringValue(n), "false");
  EXPECT_EQ(p.getNodeDefaultStringValue(), "false");
  for (const char *t : {"true", "TRUE", "1", " true "}) {
    // Each round starts from false, so a text that was refused cannot pass on the true left by the
    // round before.
    p.setNodeValue(n, false);
    EXPECT_TRUE(p.setNodeStringValue(n, t)) << t;
    EXPECT_TRUE(p.getNodeValue(n)) << t;
  }
  EXPECT_EQ(p.getNodeStringValue(n), "true");
}

std::string hex(const std::string &bytes) {
  std::string out;
  // Two hex digits and the terminator need three characters, so four are enough.
  char buf[4];
  // The bytes are taken as unsigned char because a negative plain char would be widened with its
  // sign, and 0xf0 would print as fffffff0.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

TEST(BinaryForm, DoubleIsEightLittleEndianBytes) {
  std::unique_ptr<Graph> graph(newGraph());
  node n = graph->addNode();
  DoubleProperty p(graph.get());
  p.setNodeValue(n, 2.5);
  p.setAllEdgeValue(-1.0);
  std::ostringstream os;
  p.writeNodeValue(os, n);
  p.writeEdgeDefaultValue(os);
  // 2.5 is 0x4004000000000000 and -1.0 is 0xbff0000000000000. With the lowest byte first, the sign
  // and exponent bytes come last, as 04 40 and f0 bf.
  EXPECT_EQ(hex(os.str()), "0000000000000440"
                           "000000000000f0bf");
}

TEST(BinaryForm, DoubleSpecialValuesKeepTheirBits) {
  std::unique_ptr<Graph> graph(newGraph());
  std::vector<node> n = graph->addNodes(2);
  DoubleProperty p(graph.get());
  // A default -0.0 would equal, and so the store would drop it.
  p.setAllNodeValue(1.0);
  const double specials[] = {
      -0.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
  for (double v : specials) {
    p.setNodeValue(n[0], v);
    std::stringstream bytes;
    p.writeNodeValue(bytes, n[0]);
    ASSERT_TRUE(p.readNodeValue(bytes, n[1]));
    const double back = p.getNodeValue(n[1]);
    // The bytes are compared because == would fail for NaN, which never equals itself, and would
    // pass for a -0.0 that came back as 0.0.
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
}

TEST(BinaryForm, BooleanIsOneByteAndAnyNonZeroByteIsTrue) {
  std::unique_ptr<Graph> graph(newGraph());
  std::vector<node> n = graph->addNodes(3);
  BooleanProperty p(graph.get());
  p.setNodeValue(n[0], true);
  std::ostringstream os;
  p.writeNodeValue(os, n[0]);
  p.writeNodeValue(os, n[1]);
  EXPECT_EQ(hex(os.str()), "0100");

  std::istringstream odd(std::string("\x02\xff", 2));
  ASSERT_TRUE(p.readNodeValue(odd, n[1]));
  ASSERT_TRUE(p.readNodeValue(odd, n[2]));
  EXPECT_TRUE(p.getNodeValue(n[1]));
  EXPECT_TRUE(p.getNodeValue(n[2]));
  // What is stored is a plain true: it is written back as 1.
  std::ostringstream back;
  p.writeNodeValue(back, n[1]);
  EXPECT_EQ(hex(back.str()), "01");
  // Node 0 was set to true directly and node 1 was read from the byte 2; comparing equal shows
  // that the odd byte left no trace in the order.
  EXPECT_EQ(p.compare(n[0], n[1]), 0);
}

// ---- meta values -----------------------------------------------------------

template <typename PROP> struct RecordingCalculator : PROP::MetaValueCalculator {
  // Inside PROP the name AbstractProperty, inherited from its base, means that base's own
  // instantiation. This gives the parameter type the overrides need without spelling out the
  // template arguments.
  typedef typename PROP::AbstractProperty Abstract;
  void computeMetaValue(Abstract *property, node n, Graph *sg, Graph *mg) override {
    // Both overloads fill the same record. A node call leaves itE null and an edge call leaves sg
    // null.
    calls.push_back({property, n.id, sg, mg, nullptr});
  }
  void computeMetaValue(Abstract *property, edge e, Iterator<edge> *itE, Graph *mg) override {
    calls.push_back({property, e.id, nullptr, mg, itE});
  }
  struct Call {
    Abstract *property;
    unsigned int id;
    Graph *sg;
    Graph *mg;
    Iterator<edge> *itE;
  };
  std::vector<Call> calls;
};

TEST(MetaValue, CalculatorIsHandedTheElementAndItsGraphs) {
  std::unique_ptr<Graph> graph(newGraph());
  std::vector<node> n = graph->addNodes(2);
  Graph *sub = graph->addSubGraph();
  DoubleProperty p(graph.get());
  RecordingCalculator<DoubleProperty> calc;
  p.computeMetaValue(n[0], sub, graph.get()); // no calculator yet: nothing
  p.setMetaValueCalculator(&calc);
  EXPECT_EQ(p.getMetaValueCalculator(), &calc);

  p.computeMetaValue(n[1], sub, graph.get());
  bool deleted = false;
  VectorIterator<edge> edges({edge(0), edge(1)}, &deleted);
  // The id 7 belongs to no edge of this graph. The property is expected to hand the element on,
  // not to look it up.
  p.computeMetaValue(edge(7), &edges, graph.get());
  ASSERT_EQ(calc.calls.size(), 2u);
  EXPECT_EQ(calc.calls[0].property, &p);
  // The first record is for node 1, so the call made for node 0 before a calculator was set left
  // nothing behind.
  EXPECT_EQ(calc.calls[0].id, 1u);
  EXPECT_EQ(calc.calls[0].sg, sub);
  EXPECT_EQ(calc.calls[0].mg, graph.get());
  EXPECT_EQ(calc.calls[1].id, 7u);
  EXPECT_EQ(calc.calls[1].itE, &edges);
  // The edge iterator is passed on untouched: neither advanced nor deleted.
  EXPECT_FALSE(deleted);
  // Getting edge 0 here proves that the position has not moved.
  EXPECT_EQ(edges.next(), edge(0));

  p.setMetaValueCalculator(nullptr);
  EXPECT_EQ(p.getMetaValueCalculator(), nullptr);
  p.computeMetaValue(n[0], sub, graph.get());
  EXPECT_EQ(calc.calls.size(), 2u);
}

// POSIX extended regular expression matching text literally.
std::string literally(const std::string &text) {
  std::string re;
  for (char c : text) {
    // The warning is full of parentheses, brackets, dots and stars that the matcher would take as
    // operators. For example, "f(x*)" becomes "f\(x\*\)".
    if (std::strchr(".[]{}()\\*+?^$|", c) != nullptr)
      re += '\\';
    re += c;
  }
  return re;
}

class MetaValueDeathTest : public ::testing::Test {
protected:
  // In this style the child starts the test program afresh and runs the test again up to the death
  // statement, instead of going on from a bare fork.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// In a death test's child: the property whose calculator the abort handler
// reports on, and the calculator it held before the refused call.
const PropertyInterface *watchedProperty = nullptr;
const PropertyInterface::MetaValueCalculator *calculatorBefore = nullptr;

// Tells on the error stream whether the refused call stored anything before
// the abort, then dies of the abort signal as it would have.
void reportCalculatorOnAbort(int) {
  // Both globals must be set before the handler is installed, since it dereferences the property
  // without a check.
  const char *text = watchedProperty->getMetaValueCalculator() == calculatorBefore
                         ? "calculator kept\n"
                         : "calculator replaced\n";
  // A raw write to descriptor 2 is allowed in a signal handler; the iostream objects are not.
  if (write(2, text, std::strlen(text)) < 0) {
    // nothing more can be said
  }
  // The default action is put back first, so that the second signal ends the process instead of
  // entering this handler again. The parent expects a death by SIGABRT.
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

// Gives p the calculator kept, then hands it the one of another type.
void refuseInChild(PropertyInterface &p, PropertyInterface::MetaValueCalculator *kept,
                   PropertyInterface::MetaValueCalculator *wrong) {
  // The warning has to go to the error stream, because that is the output a death test captures
  // and matches.
  setWarningStream(std::cerr);
  p.setMetaValueCalculator(kept);
  watchedProperty = &p;
  calculatorBefore = kept;
  // The handler goes in after the accepted call. Were that call to abort, the "calculator kept"
  // line would be missing and the match would fail.
  std::signal(SIGABRT, reportCalculatorOnAbort);
  p.setMetaValueCalculator(wrong);
}

TEST_F(MetaValueDeathTest, CalculatorOfAnotherTypeIsFatalAndNotStored) {
  std::unique_ptr<Graph> graph(newGraph());
  BooleanProperty b(graph.get());
  DoubleProperty d(graph.get());
  RecordingCalculator<DoubleProperty> forDoubles;
  RecordingCalculator<BooleanProperty> forBooleans;

  const std::string boolLine =
      "Warning : void vmr::AbstractProperty<Tnode, Tedge, "
      "Tprop>::setMetaValueCalculator(vmr::PropertyInterface::MetaValueCalculator*) [with "
      "Tnode = vmr::BooleanType; Tedge = vmr::BooleanType; Tprop = vmr::PropertyInterface] "
      "... invalid conversion of PN3vmr17PropertyInterface19MetaValueCalculatorEinto "
      "PN3vmr16AbstractPropertyINS_11BooleanTypeES1_NS_17PropertyInterfaceEE19MetaValueCalcul"
      "atorE\n";
  const std::string doubleLine =
      "Warning : void vmr::AbstractProperty<Tnode, Tedge, "
      "Tprop>::setMetaValueCalculator(vmr::PropertyInterface::MetaValueCalculator*) [with "
      "Tnode = vmr::DoubleType; Tedge = vmr::DoubleType; Tprop = vmr::NumericProperty] "
      "... invalid conversion of PN3vmr17PropertyInterface19MetaValueCalculatorEinto "
      "PN3vmr16AbstractPropertyINS_10DoubleTypeES1_NS_15NumericPropertyEE19MetaValueCalculato"
      "rE\n";
  const std::string kept = "calculator kept\n";
  // The matcher looks for the pattern anywhere in the output, so the two anchors are what rule out
  // extra text. The warning must come first and the handler's line directly after it.
  EXPECT_EXIT(refuseInChild(b, &forBooleans, &forDoubles), ::testing::KilledBySignal(SIGABRT),
              "^" + literally(boolLine + kept) + "$");
  EXPECT_EXIT(refuseInChild(d, &forDoubles, &forBooleans), ::testing::KilledBySignal(SIGABRT),
              "^" + literally(doubleLine + kept) + "$");
  // A plain host calculator is not of this instantiation either.
  PropertyInterface::MetaValueCalculator plain;
  // The calculator held before is null in this case, so "kept" means that the property still has
  // none after the refused call.
  EXPECT_EXIT(refuseInChild(d, nullptr, &plain), ::testing::KilledBySignal(SIGABRT),
              "^" + literally(doubleLine + kept) + "$");
}

} // namespace
