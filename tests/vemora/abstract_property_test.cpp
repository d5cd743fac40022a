// The typed property: values and defaults, the re-filing done by a default
// change, the order of notifications, erase, element copy, compare and boxed
// values. Shared behaviour runs over {double, bool} x {node, edge}.
#include "tests/support/property_test_support.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vmr;
using namespace vmr_test;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// A ring of five nodes and five edges; element ids 0..4 on both sides.
template <typename K> class PropertyKindTest : public ::testing::Test {
protected:
  typedef typename K::Value Value;
  typedef typename K::Elt Elt;

  void SetUp() override {
    std::vector<node> n = graph->addNodes(5);
    for (unsigned int i = 0; i < 5; ++i)
      graph->addEdge(n[i], n[(i + 1) % 5]);
    elts = K::all(graph.get());
  }

  std::vector<Value> values(const typename K::Property &p) const {
    std::vector<Value> result;
    for (Elt e : elts)
      result.push_back(K::get(p, e));
    return result;
  }

  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<Elt> elts;
};

typedef ::testing::Types<DoubleNodes, DoubleEdges, BoolNodes, BoolEdges> Kinds;

TYPED_TEST_SUITE(PropertyKindTest, Kinds, KindNames);

TYPED_TEST(PropertyKindTest, FreshPropertyReadsTheTypeDefaultEverywhere) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  EXPECT_EQ(p.getGraph(), this->graph.get());
  EXPECT_EQ(p.getName(), "p");
  EXPECT_EQ(K::getDefault(p), K::zero());
  for (auto e : this->elts)
    EXPECT_EQ(K::get(p, e), K::zero());
  // Ids outside the graph are accepted and read the default too.
  EXPECT_EQ(K::get(p, typename K::Elt(1000)), K::zero());
  EXPECT_EQ(K::count(p, nullptr), 0u);
}

TYPED_TEST(PropertyKindTest, OneElementWriteIsBracketedEvenWhenNothingChanges) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get());
  PropertyRecorder<typename K::Property> rec(p);
  const auto e = this->elts[2];
  K::set(p, e, K::one());
  K::set(p, e, K::one());
  const std::string side = K::isNode ? "NODE" : "EDGE";
  const std::string zero = K::isDouble ? "0" : "false";
  const std::string one = K::isDouble ? "2.5" : "true";
  EXPECT_EQ(rec.seen, (std::vector<std::string>{
                          "BEFORE_SET_" + side + "_VALUE 2 =" + zero,
                          "AFTER_SET_" + side + "_VALUE 2 =" + one,
                          "BEFORE_SET_" + side + "_VALUE 2 =" + one,
                          "AFTER_SET_" + side + "_VALUE 2 =" + one,
                      }));
  EXPECT_EQ(K::count(p, nullptr), 1u);
  // Writing the default returns the element to the default state.
  K::set(p, e, K::zero());
  EXPECT_EQ(K::count(p, nullptr), 0u);
  EXPECT_EQ(rec.seen.size(), 6u);
}

TYPED_TEST(PropertyKindTest, SetAllChangesTheDefaultWithOnePairOfNotifications) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get());
  K::set(p, this->elts[0], K::one());
  K::set(p, this->elts[3], K::one());
  PropertyRecorder<typename K::Property> rec(p);
  K::setAll(p, K::one());
  const std::string side = K::isNode ? "NODE" : "EDGE";
  const std::string zero = K::isDouble ? "0" : "false";
  const std::string one = K::isDouble ? "2.5" : "true";
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"BEFORE_SET_ALL_" + side + "_VALUE =" + zero,
                                                "AFTER_SET_ALL_" + side + "_VALUE =" + one}));
  EXPECT_EQ(K::getDefault(p), K::one());
  EXPECT_EQ(K::count(p, nullptr), 0u);
  EXPECT_EQ(this->values(p), std::vector<typename K::Value>(5, K::one()));
  EXPECT_EQ(K::get(p, typename K::Elt(1000)), K::one());
}

TYPED_TEST(PropertyKindTest, DefaultChangeKeepsEveryValueAndRefilesSilently) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  K::set(p, this->elts[1], K::one());
  const auto before = this->values(p);
  PropertyRecorder<typename K::Property> rec(p);

  K::setDefault(p, K::one());
  EXPECT_EQ(K::getDefault(p), K::one());
  EXPECT_EQ(this->values(p), before);
  // Element 1 now reads the default; the four others hold the old one.
  EXPECT_EQ(ids(drain(K::nonDefault(p, nullptr))), (std::vector<unsigned int>{0, 2, 3, 4}));
  EXPECT_EQ(K::count(p, nullptr), 4u);
  EXPECT_TRUE(rec.seen.empty());

  // The current default again: nothing moves.
  K::setDefault(p, K::one());
  EXPECT_EQ(K::count(p, nullptr), 4u);
  EXPECT_EQ(this->values(p), before);

  // Back to the first default: everything is default-valued again except 1.
  K::setDefault(p, K::zero());
  EXPECT_EQ(this->values(p), before);
  EXPECT_EQ(ids(drain(K::nonDefault(p, nullptr))), (std::vector<unsigned int>{1}));
  EXPECT_TRUE(rec.seen.empty());
}

// With element ids spread over a wide range the store keeps only the
// explicit values (sparse form), so an explicit value left behind by a
// default change would show as an explicit default.
TYPED_TEST(PropertyKindTest, DefaultChangeRefilesASparseStore) {
  typedef TypeParam K;
  std::unique_ptr<Graph> spread(newGraph());
  const std::vector<unsigned int> kept = {0, 30, 60, 90, 99};
  if constexpr (K::isNode) {
    spread->addNodes(100);
    for (unsigned int id = 0; id < 100; ++id)
      if (std::find(kept.begin(), kept.end(), id) == kept.end())
        spread->delNode(node(id));
  } else {
    std::vector<node> ends = spread->addNodes(2);
    for (unsigned int id = 0; id < 100; ++id)
      spread->addEdge(ends[0], ends[1]);
    for (unsigned int id = 0; id < 100; ++id)
      if (std::find(kept.begin(), kept.end(), id) == kept.end())
        spread->delEdge(edge(id));
  }
  typename K::Property p(spread.get(), "p");
  K::set(p, typename K::Elt(30), K::one());
  K::set(p, typename K::Elt(99), K::one()); // sparse from here on
  K::setDefault(p, K::one());
  for (unsigned int id : {30u, 99u}) {
    EXPECT_EQ(std::unique_ptr<DataMem>(p.getNonDefaultDataMemValue(typename K::Elt(id))), nullptr)
        << id;
    EXPECT_EQ(K::get(p, typename K::Elt(id)), K::one()) << id;
  }
  EXPECT_EQ(K::count(p, nullptr), 3u);
  for (unsigned int id : {0u, 60u, 90u})
    EXPECT_EQ(K::get(p, typename K::Elt(id)), K::zero()) << id;
}

TYPED_TEST(PropertyKindTest, DefaultChangeRefilesOnlyTheGraphsElements) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  const typename K::Elt outside(1000);
  K::setDefault(p, K::one());
  // An id the graph does not hold is not re-filed: it follows the default.
  EXPECT_EQ(K::get(p, outside), K::one());
  EXPECT_EQ(K::get(p, this->elts[0]), K::zero());
}

TYPED_TEST(PropertyKindTest, EraseWritesTheDefaultThroughTheVirtualSetter) {
  typedef TypeParam K;
  Spy<typename K::Property> p(this->graph.get());
  K::set(p, this->elts[4], K::one());
  PropertyRecorder<typename K::Property> rec(p);
  p.calls.clear();
  K::erase(p, this->elts[4]);
  EXPECT_EQ(p.calls, (std::vector<std::string>{K::isNode ? "setNodeValue 4" : "setEdgeValue 4"}));
  EXPECT_EQ(rec.seen.size(), 2u);
  EXPECT_EQ(K::get(p, this->elts[4]), K::zero());
  EXPECT_EQ(K::count(p, nullptr), 0u);
}

TYPED_TEST(PropertyKindTest, ElementCopy) {
  typedef TypeParam K;
  Spy<typename K::Property> target(this->graph.get());
  typename K::Property source(this->graph.get());
  K::setAll(source, K::one()); // the source's default differs from the target's
  K::set(source, this->elts[1], K::zero());
  const auto d0 = this->elts[0], d1 = this->elts[1], d2 = this->elts[2];
  PropertyRecorder<typename K::Property> rec(target);

  // A default-valued source element with ifNotDefault: nothing written.
  EXPECT_FALSE(K::copy(target, d0, this->elts[3], &source, true));
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_TRUE(target.calls.empty());
  // Without ifNotDefault the source's default is copied.
  EXPECT_TRUE(K::copy(target, d0, this->elts[3], &source, false));
  EXPECT_EQ(K::get(target, d0), K::one());
  // An explicit source value is copied either way.
  K::set(target, d2, K::one());
  EXPECT_TRUE(K::copy(target, d2, d1, &source, true));
  EXPECT_EQ(K::get(target, d2), K::zero());
  EXPECT_EQ(target.calls.size(), 3u); // two copies and the direct write
  EXPECT_EQ(rec.seen.size(), 6u);
}

TYPED_TEST(PropertyKindTest, ElementCopyFromNothingOrAnotherTypeWritesNothing) {
  typedef TypeParam K;
  typename K::Property target(this->graph.get());
  // A property of the other value type, with explicit values everywhere.
  typedef typename std::conditional<K::isDouble, BooleanProperty, DoubleProperty>::type Other;
  Other other(this->graph.get());
  other.setAllNodeValue(true);
  other.setAllEdgeValue(true);
  PropertyRecorder<typename K::Property> rec(target);
  const auto e = this->elts[0];
  EXPECT_FALSE(K::copy(target, e, e, nullptr, false));
  EXPECT_FALSE(K::copy(target, e, e, &other, false));
  EXPECT_EQ(K::get(target, e), K::zero());
  EXPECT_TRUE(rec.seen.empty());
}

TYPED_TEST(PropertyKindTest, CompareOrdersValues) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get());
  const auto a = this->elts[0], b = this->elts[1];
  EXPECT_EQ(K::compare(p, a, b), 0); // both read the default
  K::set(p, b, K::one());
  EXPECT_EQ(K::compare(p, a, b), -1);
  EXPECT_EQ(K::compare(p, b, a), 1);
  EXPECT_EQ(K::compare(p, b, b), 0);
}

TYPED_TEST(PropertyKindTest, BoxedValues) {
  typedef TypeParam K;
  typedef typename K::Value Value;
  Spy<typename K::Property> p(this->graph.get());
  const auto e = this->elts[3];
  K::set(p, e, K::one());

  std::unique_ptr<DataMem> boxed(K::box(p, e));
  auto typed = dynamic_cast<TypedValueContainer<Value> *>(boxed.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->value, K::one());
  std::unique_ptr<DataMem> boxedDefault(K::boxDefault(p));
  auto typedDefault = dynamic_cast<TypedValueContainer<Value> *>(boxedDefault.get());
  ASSERT_NE(typedDefault, nullptr);
  EXPECT_EQ(typedDefault->value, K::zero());

  // Only explicit values come out of getNonDefaultDataMemValue.
  EXPECT_EQ(std::unique_ptr<DataMem>(p.getNonDefaultDataMemValue(this->elts[0])), nullptr);
  std::unique_ptr<DataMem> explicitValue(p.getNonDefaultDataMemValue(e));
  ASSERT_NE(dynamic_cast<TypedValueContainer<Value> *>(explicitValue.get()), nullptr);
  EXPECT_EQ(static_cast<TypedValueContainer<Value> *>(explicitValue.get())->value, K::one());

  // The boxed setters go through the virtual setters and leave the box to
  // the caller.
  p.calls.clear();
  TypedValueContainer<Value> box(K::one());
  K::setBoxed(p, this->elts[1], &box);
  EXPECT_EQ(K::get(p, this->elts[1]), K::one());
  K::setAllBoxed(p, &box);
  EXPECT_EQ(K::getDefault(p), K::one());
  EXPECT_EQ(p.calls, (std::vector<std::string>{
                         K::isNode ? "setNodeValue 1" : "setEdgeValue 1",
                         K::isNode ? "setAllNodeValue" : "setAllEdgeValue",
                     }));
  EXPECT_EQ(box.value, K::one());
}

TYPED_TEST(PropertyKindTest, BoxedSettersIgnoreContainersOfAnotherType) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get());
  PropertyRecorder<typename K::Property> rec(p);
  TypedValueContainer<int> wrong(7);
  TypedValueContainer<std::string> words("true");
  K::setBoxed(p, this->elts[0], &wrong);
  K::setBoxed(p, this->elts[0], &words);
  K::setBoxed(p, this->elts[0], nullptr);
  K::setAllBoxed(p, &wrong);
  K::setAllBoxed(p, nullptr);
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_EQ(K::getDefault(p), K::zero());
  EXPECT_EQ(K::count(p, nullptr), 0u);
}

TYPED_TEST(PropertyKindTest, ValueSizeMatchesTheBinaryForm) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get());
  EXPECT_EQ(K::valueSize(p), K::isDouble ? 8u : 1u);
}

// ---- double only ----------------------------------------------------------

class DoublePropertyTest : public ::testing::Test {
protected:
  void SetUp() override { n = graph->addNodes(4); }
  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<node> n;
};

TEST_F(DoublePropertyTest, AnyComparisonWithNaNGivesOne) {
  DoubleProperty p(graph.get());
  p.setNodeValue(n[0], NaN);
  p.setNodeValue(n[1], 1.0);
  EXPECT_EQ(p.compare(n[0], n[1]), 1);
  EXPECT_EQ(p.compare(n[1], n[0]), 1);
  EXPECT_EQ(p.compare(n[0], n[0]), 1);
  // Two default-valued nodes under a NaN default are not equal either.
  p.setAllNodeValue(NaN);
  EXPECT_EQ(p.compare(n[2], n[3]), 1);
}

TEST_F(DoublePropertyTest, NaNDefaultMatchesNoNodeWhenChanged) {
  DoubleProperty p(graph.get(), "p");
  p.setAllNodeValue(NaN);
  p.setNodeValue(n[1], 4.0);
  p.setNodeDefaultValue(1.5);
  // The NaN old default matched nothing, so the nodes that read it through
  // the default now read the new one.
  EXPECT_EQ(p.getNodeValue(n[0]), 1.5);
  EXPECT_EQ(p.getNodeValue(n[1]), 4.0);
  EXPECT_EQ(p.getNodeValue(n[3]), 1.5);
  EXPECT_EQ(p.numberOfNonDefaultValuatedNodes(), 1u);
}

TEST_F(DoublePropertyTest, NegativeZeroIsTheZeroDefault) {
  DoubleProperty p(graph.get());
  p.setNodeValue(n[0], -0.0);
  EXPECT_EQ(p.numberOfNonDefaultValuatedNodes(), 0u);
  EXPECT_EQ(p.compare(n[0], n[1]), 0);
}

TEST_F(DoublePropertyTest, HostIdentity) {
  DoubleProperty d(graph.get());
  BooleanProperty b(graph.get());
  EXPECT_EQ(d.getTypename(), "double");
  EXPECT_EQ(b.getTypename(), "bool");
  EXPECT_EQ(d.getName(), "");
}

TEST_F(DoublePropertyTest, ClonePrototypeCarriesDefaultsButNoValue) {
  DoubleProperty p(graph.get());
  p.setAllNodeValue(3.0);
  p.setAllEdgeValue(-1.0);
  p.setNodeValue(n[0], 9.0);
  std::unique_ptr<PropertyInterface> clone(p.clonePrototype(graph.get(), "copy"));
  auto typed = dynamic_cast<DoubleProperty *>(clone.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->getName(), "copy");
  EXPECT_EQ(typed->getGraph(), graph.get());
  EXPECT_EQ(typed->getNodeDefaultValue(), 3.0);
  EXPECT_EQ(typed->getEdgeDefaultValue(), -1.0);
  EXPECT_EQ(typed->getNodeValue(n[0]), 3.0);

  BooleanProperty b(graph.get());
  b.setAllEdgeValue(true);
  std::unique_ptr<PropertyInterface> bclone(b.clonePrototype(nullptr, ""));
  ASSERT_NE(dynamic_cast<BooleanProperty *>(bclone.get()), nullptr);
  EXPECT_TRUE(static_cast<BooleanProperty *>(bclone.get())->getEdgeDefaultValue());
  EXPECT_FALSE(static_cast<BooleanProperty *>(bclone.get())->getNodeDefaultValue());
}

TEST_F(DoublePropertyTest, NumericInterfaceReadsTheTypedValues) {
  DoubleProperty p(graph.get());
  NumericProperty &numeric = p;
  p.setAllNodeValue(0.5);
  p.setNodeValue(n[2], -3.0);
  p.setNodeValue(n[3], NaN);
  EXPECT_EQ(numeric.getNodeDoubleValue(n[2]), -3.0);
  EXPECT_EQ(numeric.getNodeDoubleDefaultValue(), 0.5);
  // NaN is left out of the extremes.
  EXPECT_EQ(numeric.getNodeDoubleMin(), -3.0);
  EXPECT_EQ(numeric.getNodeDoubleMax(), 0.5);
  Graph *sub = graph->addSubGraph();
  sub->addNode(n[3]);
  // A graph holding no number falls back to the default.
  EXPECT_EQ(numeric.getNodeDoubleMin(sub), 0.5);
  EXPECT_EQ(numeric.getNodeDoubleMax(sub), 0.5);
}

// The plug-in's visited marks: a temporary unnamed boolean property.
TEST(BooleanPropertyTest, VisitedMarks) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> n = g->addNodes(3);
  BooleanProperty visited(g.get());
  visited.setAllNodeValue(false);
  visited.setNodeValue(n[1], true);
  EXPECT_FALSE(visited.getNodeValue(n[0]));
  EXPECT_TRUE(visited.getNodeValue(n[1]));
  EXPECT_FALSE(visited.getNodeValue(n[2]));
  visited.setAllNodeValue(true);
  EXPECT_TRUE(visited.getNodeValue(n[0]));
}

} // namespace
