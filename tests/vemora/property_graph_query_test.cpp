// The graph-restricted operations of a property: which source a listing
// comes from (the store, in its order and unfiltered, or a walk over a graph,
// in the graph's order), the filtering of unnamed properties, counting,
// setting a value on a graph's elements, and whole-property assignment.
#include "tests/support/property_test_support.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vmr;
using namespace vmr_test;

namespace {

// A ring of six nodes and six edges (ids 0..5 on both sides) and a subgraph
// holding elements 3, 4, 1 in this order. The filled store also holds a
// value for id 7, which no graph holds; it stays dense, so its listings come
// in id order, unlike the subgraph's walks.
template <typename K> class GraphQueryTest : public ::testing::Test {
protected:
  typedef typename K::Elt Elt;
  typedef typename K::Property Property;

  void SetUp() override {
    std::vector<node> n = graph->addNodes(6);
    for (unsigned int i = 0; i < 6; ++i)
      graph->addEdge(n[i], n[(i + 1) % 6]);
    sub = graph->addSubGraph();
    for (unsigned int id : {3u, 4u, 1u}) {
      if constexpr (K::isNode)
        sub->addNode(node(id));
      else
        sub->addEdge(edge(id));
    }
    other = newGraph();
    other->addNodes(6);
  }
  void TearDown() override { delete other; }

  // Elements 1, 3, 5 and the outside id 7 hold one().
  void fill(Property &p) {
    for (unsigned int id : {5u, 1u, 3u, 7u})
      K::set(p, Elt(id), K::one());
  }

  std::vector<unsigned int> read(Iterator<Elt> *it) { return ids(drain(it)); }

  std::unique_ptr<Graph> graph{newGraph()};
  Graph *sub = nullptr;
  Graph *other = nullptr;
};

typedef ::testing::Types<DoubleNodes, DoubleEdges, BoolNodes, BoolEdges> Kinds;
TYPED_TEST_SUITE(GraphQueryTest, Kinds, KindNames);

TYPED_TEST(GraphQueryTest, EqualToAValueOnTheOwnGraphListsTheStore) {
  typedef TypeParam K;
  for (const std::string name : {"named", ""}) {
    SCOPED_TRACE("name \"" + name + "\"");
    typename K::Property p(this->graph.get(), name);
    this->fill(p);
    // The store's listing, in id order here, with the id outside the graph:
    // it is never filtered.
    const std::vector<unsigned int> expected = {1, 3, 5, 7};
    EXPECT_EQ(this->read(K::equalTo(p, K::one(), nullptr)), expected);
    EXPECT_EQ(this->read(K::equalTo(p, K::one(), this->graph.get())), expected);
  }
}

TYPED_TEST(GraphQueryTest, EqualToTheDefaultWalksTheGraph) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  this->fill(p);
  EXPECT_EQ(this->read(K::equalTo(p, K::zero(), nullptr)), (std::vector<unsigned int>{0, 2, 4}));
}

TYPED_TEST(GraphQueryTest, EqualToOnASubgraphWalksItInItsOrder) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  this->fill(p);
  EXPECT_EQ(this->read(K::equalTo(p, K::one(), this->sub)), (std::vector<unsigned int>{3, 1}));
  EXPECT_EQ(this->read(K::equalTo(p, K::zero(), this->sub)), (std::vector<unsigned int>{4}));
  Graph *empty = this->graph->addSubGraph();
  EXPECT_TRUE(this->read(K::equalTo(p, K::one(), empty)).empty());
  EXPECT_TRUE(this->read(K::equalTo(p, K::zero(), empty)).empty());
}

TYPED_TEST(GraphQueryTest, NonDefaultListingIsFilteredForUnnamedPropertiesOnly) {
  typedef TypeParam K;
  typename K::Property named(this->graph.get(), "named");
  typename K::Property unnamed(this->graph.get());
  this->fill(named);
  this->fill(unnamed);
  const std::vector<unsigned int> all = {1, 3, 5, 7};
  const std::vector<unsigned int> inGraph = {1, 3, 5};
  const std::vector<unsigned int> inSub = {1, 3}; // the store's order, kept
  EXPECT_EQ(this->read(K::nonDefault(named, nullptr)), all);
  EXPECT_EQ(this->read(K::nonDefault(named, this->graph.get())), all);
  EXPECT_EQ(this->read(K::nonDefault(named, this->sub)), inSub);
  EXPECT_EQ(this->read(K::nonDefault(unnamed, nullptr)), inGraph);
  EXPECT_EQ(this->read(K::nonDefault(unnamed, this->graph.get())), inGraph);
  EXPECT_EQ(this->read(K::nonDefault(unnamed, this->sub)), inSub);
}

TYPED_TEST(GraphQueryTest, CountingWithoutAGraphReadsTheStoreCount) {
  typedef TypeParam K;
  Spy<typename K::Property> unnamed(this->graph.get());
  typename K::Property named(this->graph.get(), "named");
  this->fill(unnamed);
  this->fill(named);
  unnamed.calls.clear();
  EXPECT_EQ(K::count(unnamed, nullptr), 4u);
  EXPECT_TRUE(unnamed.calls.empty()); // no listing
  EXPECT_EQ(K::count(unnamed, this->graph.get()), 3u);
  EXPECT_EQ(K::count(unnamed, this->sub), 2u);
  // The count with a graph goes through the virtual listing.
  const std::string listing =
      K::isNode ? "getNonDefaultValuatedNodes" : "getNonDefaultValuatedEdges";
  EXPECT_EQ(unnamed.calls, (std::vector<std::string>{listing, listing}));
  EXPECT_EQ(K::count(named, nullptr), 4u);
  EXPECT_EQ(K::count(named, this->graph.get()), 4u);
  EXPECT_EQ(K::count(named, this->sub), 2u);
}

TYPED_TEST(GraphQueryTest, SetValueToASubgraphNotifiesEachOfItsElements) {
  typedef TypeParam K;
  Spy<typename K::Property> p(this->graph.get(), "p");
  PropertyRecorder<typename K::Property> rec(p);
  K::setAllOn(p, K::one(), this->sub);
  const std::string set = K::isNode ? "setNodeValue " : "setEdgeValue ";
  EXPECT_EQ(p.calls, (std::vector<std::string>{
                         K::isNode ? "setAllNodeValue on graph" : "setAllEdgeValue on graph",
                         K::isNode ? "setValueToGraphNodes" : "setValueToGraphEdges", set + "3",
                         set + "4", set + "1"}));
  EXPECT_EQ(rec.seen.size(), 6u);
  EXPECT_EQ(K::getDefault(p), K::zero());
  EXPECT_EQ(this->read(K::nonDefault(p, nullptr)), (std::vector<unsigned int>{1, 3, 4}));

  // Setting the default returns the elements to the default state, still
  // with one pair of notifications each.
  K::setToGraph(p, K::zero(), this->sub);
  EXPECT_EQ(K::count(p, nullptr), 0u);
  EXPECT_EQ(rec.seen.size(), 12u);
}

TYPED_TEST(GraphQueryTest, SetValueToAForeignOrMissingGraphDoesNothing) {
  typedef TypeParam K;
  typename K::Property p(this->graph.get(), "p");
  PropertyRecorder<typename K::Property> rec(p);
  K::setToGraph(p, K::one(), this->other);
  K::setToGraph(p, K::one(), nullptr);
  K::setToGraph(p, K::one(), this->graph->addSubGraph()); // no elements
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_EQ(K::count(p, nullptr), 0u);
  // The own graph, and a graph two levels below, are accepted.
  Graph *deep = this->sub->addSubGraph();
  if constexpr (K::isNode)
    deep->addNode(node(1));
  else
    deep->addEdge(edge(1));
  K::setToGraph(p, K::one(), deep);
  EXPECT_EQ(this->read(K::nonDefault(p, nullptr)), (std::vector<unsigned int>{1}));
  K::setToGraph(p, K::one(), this->graph.get());
  EXPECT_EQ(K::count(p, nullptr), 6u);
}

TYPED_TEST(GraphQueryTest, AssignmentOnTheSameGraphCopiesDefaultsAndValues) {
  typedef TypeParam K;
  typename K::Property source(this->graph.get(), "source");
  K::setAll(source, K::one());
  K::set(source, typename K::Elt(2), K::zero());
  Spy<typename K::Property> target(this->graph.get(), "target");
  K::set(target, typename K::Elt(4), K::one()); // dropped by the assignment
  target.calls.clear();
  PropertyRecorder<typename K::Property> rec(target);

  target.copy(&source);
  const std::vector<std::string> calls = target.calls;
  EXPECT_EQ(K::getDefault(target), K::one());
  for (unsigned int id = 0; id < 6; ++id)
    EXPECT_EQ(K::get(target, typename K::Elt(id)), K::get(source, typename K::Elt(id))) << id;
  EXPECT_EQ(this->read(K::nonDefault(target, nullptr)), (std::vector<unsigned int>{2}));
  // Through the virtual assignment, set-all for both kinds, then the
  // explicit values, then the hook.
  const std::string set = K::isNode ? "setNodeValue 2" : "setEdgeValue 2";
  EXPECT_EQ(calls, (std::vector<std::string>{"operator=", "setAllNodeValue", "setAllEdgeValue", set,
                                             "clone_handler"}));
  EXPECT_EQ(rec.seen.size(), 6u);
}

TYPED_TEST(GraphQueryTest, AssignmentAcrossGraphsCopiesOnlySharedElements) {
  typedef TypeParam K;
  typename K::Property source(this->sub, "source");
  K::setAll(source, K::one()); // every element of sub reads one()
  Spy<typename K::Property> target(this->graph.get(), "target");
  K::setAll(target, K::zero());
  K::set(target, typename K::Elt(0), K::one());
  target.calls.clear();
  target = source;
  EXPECT_EQ(K::getDefault(target), K::zero());
  std::vector<typename K::Value> values;
  for (unsigned int id = 0; id < 6; ++id)
    values.push_back(K::get(target, typename K::Elt(id)));
  // 1, 3, 4 come from the subgraph; 0 keeps its own value, 2 and 5 the
  // default.
  EXPECT_EQ(values, (std::vector<typename K::Value>{K::one(), K::one(), K::zero(), K::one(),
                                                    K::one(), K::zero()}));
  EXPECT_EQ(target.calls.back(), "clone_handler");
}

TYPED_TEST(GraphQueryTest, SelfAssignmentDoesNothing) {
  typedef TypeParam K;
  Spy<typename K::Property> p(this->graph.get(), "p");
  this->fill(p);
  PropertyRecorder<typename K::Property> rec(p);
  p.calls.clear();
  p.copy(&p);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"operator="}));
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_EQ(K::count(p, nullptr), 4u);
}

TYPED_TEST(GraphQueryTest, CopyFromNothingOrAnotherTypeDoesNothing) {
  typedef TypeParam K;
  Spy<typename K::Property> p(this->graph.get(), "p");
  this->fill(p);
  typedef typename std::conditional<K::isDouble, BooleanProperty, DoubleProperty>::type Other;
  Other otherType(this->graph.get());
  p.calls.clear();
  p.copy(nullptr);
  p.copy(&otherType);
  EXPECT_TRUE(p.calls.empty());
  EXPECT_EQ(K::count(p, nullptr), 4u);
}

TYPED_TEST(GraphQueryTest, APropertyWithoutGraphTakesTheSourcesOnAssignment) {
  typedef TypeParam K;
  typename K::Property source(this->graph.get(), "source");
  this->fill(source);
  typename K::Property loose(nullptr, "loose");
  loose = source;
  EXPECT_EQ(loose.getGraph(), this->graph.get());
  EXPECT_EQ(this->read(K::nonDefault(loose, nullptr)), (std::vector<unsigned int>{1, 3, 5, 7}));
}

TYPED_TEST(GraphQueryTest, APropertyWithoutGraphAnswersWithoutElements) {
  typedef TypeParam K;
  typename K::Property loose(nullptr);
  K::set(loose, typename K::Elt(2), K::one());
  EXPECT_TRUE(this->read(K::equalTo(loose, K::zero(), nullptr)).empty());
  EXPECT_EQ(this->read(K::equalTo(loose, K::one(), nullptr)), (std::vector<unsigned int>{2}));
  K::setToGraph(loose, K::one(), this->graph.get());
  EXPECT_EQ(K::count(loose, nullptr), 1u);
  K::setDefault(loose, K::one()); // nothing to re-file
  EXPECT_EQ(K::getDefault(loose), K::one());
}

} // namespace
