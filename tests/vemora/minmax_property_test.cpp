// The min/max cache of DoubleProperty: what a query caches and where it
// listens, how each graph event changes the caches and the registrations,
// how value changes keep every cached bound true, and that neither order of
// destruction leaves a dangling registration. The last suite compares the
// bounds with a brute-force walk after random sequences of changes.
#include "tests/support/instrumented_graph.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PropertyInterface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace vmr;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

bool same(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

// A DoubleProperty whose caches can be looked at.
class Probe : public DoubleProperty {
public:
  using DoubleProperty::DoubleProperty;

  bool hasNodeEntry(const Graph *g) const { return minMaxNode.count(g->getId()) != 0; }
  bool hasEdgeEntry(const Graph *g) const { return minMaxEdge.count(g->getId()) != 0; }
  bool hasNodeEntry(unsigned int id) const { return minMaxNode.count(id) != 0; }
  bool hasEdgeEntry(unsigned int id) const { return minMaxEdge.count(id) != 0; }
  size_t nodeEntries() const { return minMaxNode.size(); }
  size_t edgeEntries() const { return minMaxEdge.size(); }
  std::pair<double, double> nodeEntry(const Graph *g) const { return minMaxNode.at(g->getId()); }
  std::pair<double, double> edgeEntry(const Graph *g) const { return minMaxEdge.at(g->getId()); }

  // As a derived class with a use of its own for the graph's events would.
  void keepOwnGraphListener() {
    needGraphListener = true;
    getGraph()->addListener(this);
  }
  // Writes behind the cache's back, to see whether a query reads the cache.
  void writeNodeStoreOnly(node n, double v) { nodeProperties.set(n.id, v); }
  void writeEdgeStoreOnly(edge e, double v) { edgeProperties.set(e.id, v); }
};

// The node or the edge side of the cache, so that one typed suite covers
// both.
struct NodeSide {
  typedef node Elt;
  static constexpr GraphEvent::GraphEventType addType = GraphEvent::VMR_ADD_NODE;
  static constexpr GraphEvent::GraphEventType delType = GraphEvent::VMR_DEL_NODE;
  static const std::vector<node> &all(const Graph *g) { return g->nodes(); }
  static void set(Probe &p, node n, double v) { p.setNodeValue(n, v); }
  static void setAll(Probe &p, double v) { p.setAllNodeValue(v); }
  static void setDefault(Probe &p, double v) { p.setNodeDefaultValue(v); }
  static double get(const Probe &p, node n) { return p.getNodeValue(n); }
  static double defaultValue(const Probe &p) { return p.getNodeDefaultValue(); }
  static void writeStoreOnly(Probe &p, node n, double v) { p.writeNodeStoreOnly(n, v); }
  static double min(Probe &p, const Graph *g = nullptr) { return p.getNodeDoubleMin(g); }
  static double max(Probe &p, const Graph *g = nullptr) { return p.getNodeDoubleMax(g); }
  static bool hasEntry(const Probe &p, const Graph *g) { return p.hasNodeEntry(g); }
  static bool hasEntry(const Probe &p, unsigned int id) { return p.hasNodeEntry(id); }
  static size_t entries(const Probe &p) { return p.nodeEntries(); }
  static std::pair<double, double> entry(const Probe &p, const Graph *g) { return p.nodeEntry(g); }
  static bool hasOtherEntry(const Probe &p, const Graph *g) { return p.hasEdgeEntry(g); }
  static size_t otherEntries(const Probe &p) { return p.edgeEntries(); }
  static void cacheOther(Probe &p, const Graph *g) { p.getEdgeDoubleMin(g); }
  static node add(Graph *g) { return g->addNode(); }
  static void del(Graph *g, node n) { g->delNode(n); }
  static void read(Probe &p, std::istream &is, node n) { ASSERT_TRUE(p.readNodeValue(is, n)); }
  static void readDefault(Probe &p, std::istream &is) { ASSERT_TRUE(p.readNodeDefaultValue(is)); }
};

struct EdgeSide {
  typedef edge Elt;
  static constexpr GraphEvent::GraphEventType addType = GraphEvent::VMR_ADD_EDGE;
  static constexpr GraphEvent::GraphEventType delType = GraphEvent::VMR_DEL_EDGE;
  static const std::vector<edge> &all(const Graph *g) { return g->edges(); }
  static void set(Probe &p, edge e, double v) { p.setEdgeValue(e, v); }
  static void setAll(Probe &p, double v) { p.setAllEdgeValue(v); }
  static void setDefault(Probe &p, double v) { p.setEdgeDefaultValue(v); }
  static double get(const Probe &p, edge e) { return p.getEdgeValue(e); }
  static double defaultValue(const Probe &p) { return p.getEdgeDefaultValue(); }
  static void writeStoreOnly(Probe &p, edge e, double v) { p.writeEdgeStoreOnly(e, v); }
  static double min(Probe &p, const Graph *g = nullptr) { return p.getEdgeDoubleMin(g); }
  static double max(Probe &p, const Graph *g = nullptr) { return p.getEdgeDoubleMax(g); }
  static bool hasEntry(const Probe &p, const Graph *g) { return p.hasEdgeEntry(g); }
  static bool hasEntry(const Probe &p, unsigned int id) { return p.hasEdgeEntry(id); }
  static size_t entries(const Probe &p) { return p.edgeEntries(); }
  static std::pair<double, double> entry(const Probe &p, const Graph *g) { return p.edgeEntry(g); }
  static bool hasOtherEntry(const Probe &p, const Graph *g) { return p.hasNodeEntry(g); }
  static size_t otherEntries(const Probe &p) { return p.nodeEntries(); }
  static void cacheOther(Probe &p, const Graph *g) { p.getNodeDoubleMin(g); }
  static edge add(Graph *g) {
    const std::vector<node> &n = g->nodes();
    return g->addEdge(n.front(), n.back());
  }
  static void del(Graph *g, edge e) { g->delEdge(e); }
  static void read(Probe &p, std::istream &is, edge e) { ASSERT_TRUE(p.readEdgeValue(is, e)); }
  static void readDefault(Probe &p, std::istream &is) { ASSERT_TRUE(p.readEdgeDefaultValue(is)); }
};

struct SideNames {
  template <typename T> static std::string GetName(int) {
    return std::is_same<T, NodeSide>::value ? "Node" : "Edge";
  }
};

// Six nodes and six edges, with the same values on both sides:
//   element   0    1    2    3    4    5
//   value    -1    1    2    3    5   2.5
// sub holds elements 1, 2, 3 of each side; so the root's bounds are -1
// (element 0) and 5 (element 4), the subgraph's 1 (element 1) and 3
// (element 3), and element 2 lies inside both, element 5 inside the root's.
template <typename SIDE> struct Scene {
  typedef typename SIDE::Elt Elt;
  static constexpr double values[6] = {-1, 1, 2, 3, 5, 2.5};

  Scene() : root(newGraph()), p(root.get(), "measure") {
    n = root->addNodes(6);
    e = {root->addEdge(n[0], n[1]), root->addEdge(n[1], n[2]), root->addEdge(n[2], n[3]),
         root->addEdge(n[3], n[1]), root->addEdge(n[3], n[4]), root->addEdge(n[4], n[5])};
    sub = root->addSubGraph();
    for (int i : {1, 2, 3}) {
      sub->addNode(n[i]);
      sub->addEdge(e[i]);
    }
    for (int i = 0; i < 6; ++i) {
      p.setNodeValue(n[i], values[i]);
      p.setEdgeValue(e[i], values[i]);
    }
  }

  Elt elt(int i) const {
    if constexpr (std::is_same<Elt, node>::value)
      return n[i];
    else
      return e[i];
  }

  std::unique_ptr<Graph> root;
  Graph *sub;
  std::vector<node> n;
  std::vector<edge> e;
  Probe p;
};

template <typename SIDE> class MinMaxTest : public ::testing::Test, public Scene<SIDE> {};

typedef ::testing::Types<NodeSide, EdgeSide> Sides;
TYPED_TEST_SUITE(MinMaxTest, Sides, SideNames);

TYPED_TEST(MinMaxTest, QueryCachesPerGraphAndListens) {
  typedef TypeParam S;
  Probe &p = this->p;
  EXPECT_FALSE(S::hasEntry(p, this->root.get()));
  EXPECT_FALSE(this->root->isListenedBy(&p));

  EXPECT_EQ(S::min(p), -1.0); // null: the own graph
  EXPECT_EQ(S::max(p, this->root.get()), 5.0);
  EXPECT_EQ(S::entry(p, this->root.get()), std::make_pair(-1.0, 5.0));
  EXPECT_TRUE(this->root->isListenedBy(&p));
  EXPECT_FALSE(this->sub->isListenedBy(&p));
  EXPECT_FALSE(S::hasOtherEntry(p, this->root.get()));

  EXPECT_EQ(S::min(p, this->sub), 1.0);
  EXPECT_EQ(S::max(p, this->sub), 3.0);
  EXPECT_TRUE(this->sub->isListenedBy(&p));
  EXPECT_EQ(S::entries(p), 2u);

  // A second query reads the cache, not the store.
  S::writeStoreOnly(p, this->elt(2), 100.0);
  EXPECT_EQ(S::max(p, this->sub), 3.0);
  EXPECT_EQ(S::max(p), 5.0);
}

TYPED_TEST(MinMaxTest, GraphOutsideTheHierarchyIsWalkedEveryTimeAndNotListenedTo) {
  typedef TypeParam S;
  std::unique_ptr<Graph> other(newGraph());
  other->addNodes(3);
  other->addEdge(other->nodes()[0], other->nodes()[2]);
  // Ids overlap with the root's: the values read are those of the same ids.
  EXPECT_EQ(S::min(this->p, other.get()), -1.0);
  EXPECT_EQ(S::entries(this->p), 0u);
  EXPECT_FALSE(other->isListenedBy(&this->p));
  S::writeStoreOnly(this->p, this->elt(0), -7.0);
  EXPECT_EQ(S::min(this->p, other.get()), -7.0);
}

TYPED_TEST(MinMaxTest, GraphWithoutAnyNumberAnswersTheDefault) {
  typedef TypeParam S;
  Graph *empty = this->root->addSubGraph();
  EXPECT_EQ(S::min(this->p, empty), 0.0);
  EXPECT_EQ(S::max(this->p, empty), 0.0);
  // The answer follows the default, cached entry or not.
  S::setDefault(this->p, 4.0);
  EXPECT_EQ(S::min(this->p, empty), 4.0);

  // NaN values are left out; a graph holding only NaN answers the default.
  S::set(this->p, this->elt(1), NaN);
  EXPECT_EQ(S::min(this->p, this->sub), 2.0);
  EXPECT_EQ(S::max(this->p), 5.0);
  S::set(this->p, this->elt(2), NaN);
  S::set(this->p, this->elt(3), NaN);
  EXPECT_EQ(S::min(this->p, this->sub), 4.0);
  EXPECT_EQ(S::max(this->p, this->sub), 4.0);
  // A number arriving in it is its only bound.
  S::set(this->p, this->elt(2), 9.0);
  EXPECT_EQ(S::min(this->p, this->sub), 9.0);
  EXPECT_EQ(S::max(this->p, this->sub), 9.0);
  // The ends of the range are values like any other.
  const double inf = std::numeric_limits<double>::infinity();
  S::set(this->p, this->elt(2), inf);
  EXPECT_EQ(S::min(this->p, this->sub), inf);
  S::set(this->p, this->elt(3), -inf);
  EXPECT_EQ(S::min(this->p, this->sub), -inf);
  EXPECT_EQ(S::max(this->p, this->sub), inf);

  Probe graphless(nullptr);
  EXPECT_EQ(S::min(graphless), 0.0);
  EXPECT_EQ(S::entries(graphless), 0u);
}

// One row of the state table for an element deletion.
struct DeletionCase {
  const char *name;
  bool inSub;      // the deleting graph is sub, else the root (own graph)
  int element;     // the deleted element (see the fixture's table)
  bool nanValue;   // the element's value is made NaN first
  bool cached;     // the graph has an entry of the deleted kind
  bool otherEntry; // the graph has an entry of the other kind
  bool needGraph;  // needGraphListener
  bool entryStays;
  bool listenerStays;
};

const DeletionCase deletionCases[] = {
    {"root minimum", false, 0, false, true, false, false, false, false},
    {"root maximum", false, 4, false, true, false, false, false, false},
    {"root minimum, other kind cached", false, 0, false, true, true, false, false, true},
    {"root maximum, needGraphListener", false, 4, false, true, false, true, false, true},
    {"root inside", false, 5, false, true, false, false, true, true},
    {"root NaN", false, 2, true, true, false, false, true, true},
    {"sub minimum", true, 1, false, true, false, false, false, false},
    {"sub maximum, other kind cached", true, 3, false, true, true, false, false, true},
    {"sub minimum, needGraphListener", true, 1, false, true, false, true, false, false},
    {"sub inside", true, 2, false, true, false, false, true, true},
    {"sub NaN", true, 2, true, true, false, false, true, true},
    {"sub without entry of the kind", true, 1, false, false, true, false, false, true},
};

TYPED_TEST(MinMaxTest, DeletionFollowsTheStateTable) {
  typedef TypeParam S;
  for (const DeletionCase &c : deletionCases) {
    SCOPED_TRACE(c.name);
    Scene<TypeParam> f; // a fresh graph and property per row
    Graph *g = c.inSub ? f.sub : f.root.get();
    if (c.needGraph)
      f.p.keepOwnGraphListener();
    if (c.nanValue)
      S::set(f.p, f.elt(c.element), NaN);
    if (c.cached)
      S::min(f.p, g);
    if (c.otherEntry)
      S::cacheOther(f.p, g);
    const bool otherBefore = S::hasOtherEntry(f.p, g);
    // The event as the graph sends it, before the element goes.
    f.p.treatEvent(GraphEvent(*g, S::delType, f.elt(c.element)));
    EXPECT_EQ(S::hasEntry(f.p, g), c.entryStays);
    EXPECT_EQ(S::hasOtherEntry(f.p, g), otherBefore);
    EXPECT_EQ(g->isListenedBy(&f.p), c.listenerStays);
    if (c.needGraph) {
      EXPECT_TRUE(f.root->isListenedBy(&f.p));
    }
  }
}

TYPED_TEST(MinMaxTest, DeletionThroughTheGraphKeepsTheBoundsTrue) {
  typedef TypeParam S;
  Probe &p = this->p;
  S::min(p);
  S::min(p, this->sub);
  // Element 2 lies inside everything: it leaves both graphs, both entries
  // stay.
  S::del(this->root.get(), this->elt(2));
  EXPECT_TRUE(S::hasEntry(p, this->sub));
  EXPECT_TRUE(S::hasEntry(p, this->root.get()));
  // Element 1 carries sub's minimum and lies inside the root's bounds: it
  // leaves sub only.
  S::del(this->sub, this->elt(1));
  EXPECT_FALSE(S::hasEntry(p, this->sub));
  EXPECT_FALSE(this->sub->isListenedBy(&p));
  EXPECT_TRUE(S::hasEntry(p, this->root.get()));
  EXPECT_EQ(S::min(p, this->sub), 3.0);
  EXPECT_EQ(S::max(p, this->sub), 3.0);
  EXPECT_EQ(S::min(p), -1.0);
  EXPECT_EQ(S::max(p), 5.0);
  // The root's minimum goes: recomputed without it.
  S::del(this->root.get(), this->elt(0));
  EXPECT_FALSE(S::hasEntry(p, this->root.get()));
  EXPECT_EQ(S::min(p), 1.0);
}

TYPED_TEST(MinMaxTest, AddingAnElementClearsEveryEntryOfItsKind) {
  typedef TypeParam S;
  Probe &p = this->p;
  Graph *quiet = this->root->addSubGraph(); // the property never listens to it
  quiet->addNode(this->n[0]);
  quiet->addNode(this->n[1]);
  for (bool fromQuiet : {false, true}) {
    SCOPED_TRACE(fromQuiet ? "event from a graph without entry" : "real addition to the root");
    S::min(p);
    S::min(p, this->sub);
    S::cacheOther(p, this->sub);
    if (fromQuiet)
      p.treatEvent(GraphEvent(*quiet, S::addType, this->elt(0)));
    else
      S::add(this->root.get());
    EXPECT_EQ(S::entries(p), 0u);
    EXPECT_FALSE(this->root->isListenedBy(&p));
    // The other kind is untouched, and so is the registration it needs.
    EXPECT_TRUE(S::hasOtherEntry(p, this->sub));
    EXPECT_TRUE(this->sub->isListenedBy(&p));
  }
  // The new element reads the default, 0: both bounds see it.
  EXPECT_EQ(S::min(p), -1.0);
  S::setDefault(p, 0.0);
  S::add(this->sub);
  EXPECT_EQ(S::min(p, this->sub), 0.0);
}

TYPED_TEST(MinMaxTest, AdditionKeepsTheOwnGraphListenedWithNeedGraphListener) {
  typedef TypeParam S;
  this->p.keepOwnGraphListener();
  S::min(this->p);
  S::min(this->p, this->sub);
  S::add(this->sub);
  EXPECT_EQ(S::entries(this->p), 0u);
  EXPECT_TRUE(this->root->isListenedBy(&this->p));
  EXPECT_FALSE(this->sub->isListenedBy(&this->p));
}

TEST(MinMaxEventTest, OtherEventsLeaveCachesAndRegistrationsAlone) {
  Scene<NodeSide> f;
  Probe &p = f.p;
  const Graph *root = f.root.get();
  const Graph *sub = f.sub;
  p.getNodeDoubleMin(root);
  p.getEdgeDoubleMin(root);
  p.getNodeDoubleMax(sub);
  auto unchanged = [&] {
    EXPECT_EQ(p.nodeEntry(root), std::make_pair(-1.0, 5.0));
    EXPECT_EQ(p.edgeEntry(root), std::make_pair(-1.0, 5.0));
    EXPECT_EQ(p.nodeEntry(sub), std::make_pair(1.0, 3.0));
    EXPECT_EQ(p.nodeEntries(), 2u);
    EXPECT_EQ(p.edgeEntries(), 1u);
    EXPECT_TRUE(root->isListenedBy(&p));
    EXPECT_TRUE(sub->isListenedBy(&p));
  };
  for (int t = GraphEvent::VMR_REVERSE_EDGE; t <= GraphEvent::VMR_BEFORE_ADD_INHERITED_PROPERTY;
       ++t) {
    SCOPED_TRACE(t);
    const auto type = static_cast<GraphEvent::GraphEventType>(t);
    // Elements carrying bounds, in the events of both graphs.
    for (const Graph *g : {root, sub}) {
      p.treatEvent(GraphEvent(*g, type, f.n[0]));
      p.treatEvent(GraphEvent(*g, type, f.n[1]));
      p.treatEvent(GraphEvent(*g, type, f.e[4]));
      p.treatEvent(GraphEvent(*g, type));
    }
    unchanged();
  }
  // Events that are not graph events, even with the numbers of the four
  // that count.
  p.treatEvent(Event(*root));
  for (int t = PropertyEvent::VMR_BEFORE_SET_NODE_VALUE;
       t <= PropertyEvent::VMR_AFTER_SET_ALL_EDGE_VALUE; ++t)
    p.treatEvent(
        PropertyEvent(*root, static_cast<PropertyEvent::PropertyEventType>(t), f.n[0], f.e[0]));
  unchanged();
}

TYPED_TEST(MinMaxTest, GraphsThatHaveGoneArePassedOver) {
  typedef TypeParam S;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Scene<S> f;
    Graph *g = f.sub->addSubGraph();
    g->addNode(f.n[2]);
    g->addNode(f.n[3]);
    g->addEdge(f.e[2]);
    EXPECT_EQ(S::min(f.p, g), 2.0);
    S::cacheOther(f.p, g);
    S::min(f.p);
    S::cacheOther(f.p, f.root.get());
    const unsigned int id = g->getId();
    f.sub->delSubGraph(g); // its registration goes with it
    EXPECT_TRUE(S::hasEntry(f.p, id));
    switch (round) {
    case 0: // clearing the map
      S::add(f.root.get());
      break;
    case 1: // a value beyond the bounds of everything
      S::set(f.p, f.elt(2), 50.0);
      EXPECT_EQ(S::max(f.p), 50.0);
      break;
    default:
      S::setAll(f.p, 7.0);
      break;
    }
    EXPECT_FALSE(S::hasEntry(f.p, id));
    EXPECT_TRUE(f.root->isListenedBy(&f.p));
    // Clearing the other map passes over the gone graph as well.
    if constexpr (std::is_same<S, NodeSide>::value)
      f.root->addEdge(f.n[0], f.n[5]);
    else
      f.root->addNode();
    EXPECT_EQ(S::otherEntries(f.p), 0u);
  }
}

TYPED_TEST(MinMaxTest, ValueChangesKeepEveryBoundTrue) {
  typedef TypeParam S;
  Probe &p = this->p;
  Graph *root = this->root.get();
  auto cacheBoth = [&] {
    S::min(p);
    S::min(p, this->sub);
  };
  cacheBoth();

  // Inside the bounds: both entries stay as they were.
  S::set(p, this->elt(2), 2.75);
  EXPECT_EQ(S::entry(p, root), std::make_pair(-1.0, 5.0));
  EXPECT_EQ(S::entry(p, this->sub), std::make_pair(1.0, 3.0));

  // Beyond the root's bounds, on an element outside sub: the root widens,
  // sub is untouched.
  S::set(p, this->elt(5), 8.0);
  EXPECT_EQ(S::entry(p, root), std::make_pair(-1.0, 8.0));
  EXPECT_EQ(S::entry(p, this->sub), std::make_pair(1.0, 3.0));
  S::set(p, this->elt(2), -4.0); // both widen
  EXPECT_EQ(S::entry(p, root), std::make_pair(-4.0, 8.0));
  EXPECT_EQ(S::entry(p, this->sub), std::make_pair(-4.0, 3.0));

  // A carrier of a bound moving inwards: the entry goes, with its listener.
  S::set(p, this->elt(2), 2.0);
  EXPECT_FALSE(S::hasEntry(p, root));
  EXPECT_FALSE(S::hasEntry(p, this->sub));
  EXPECT_FALSE(root->isListenedBy(&p));
  EXPECT_EQ(S::min(p), -1.0);
  EXPECT_EQ(S::min(p, this->sub), 1.0);
  // ... unless the other kind still needs the graph.
  S::cacheOther(p, this->sub);
  S::set(p, this->elt(3), 1.5);
  EXPECT_FALSE(S::hasEntry(p, this->sub));
  EXPECT_TRUE(this->sub->isListenedBy(&p));
  EXPECT_EQ(S::max(p, this->sub), 2.0);

  // Setting the same value, or NaN over NaN, changes nothing.
  cacheBoth();
  S::set(p, this->elt(0), -1.0);
  EXPECT_TRUE(S::hasEntry(p, root));
  // A bound carrier turning NaN drops the entry; NaN elsewhere does not.
  EXPECT_EQ(S::entry(p, root), std::make_pair(-1.0, 8.0));
  S::set(p, this->elt(2), NaN);
  EXPECT_TRUE(S::hasEntry(p, root));
  S::set(p, this->elt(5), NaN);
  EXPECT_FALSE(S::hasEntry(p, root));
  EXPECT_EQ(S::max(p), 5.0);

  // Erasing goes through the setter too.
  S::min(p, this->sub);
  if constexpr (std::is_same<S, NodeSide>::value)
    p.erase(this->n[1]);
  else
    p.erase(this->e[1]);
  EXPECT_EQ(S::min(p, this->sub), 0.0);
  EXPECT_EQ(S::min(p), -1.0);
}

TYPED_TEST(MinMaxTest, SetAllRewritesTheEntriesInPlace) {
  typedef TypeParam S;
  Probe &p = this->p;
  Graph *empty = this->root->addSubGraph();
  S::min(p);
  S::min(p, this->sub);
  S::min(p, empty);
  S::setAll(p, 6.0);
  EXPECT_EQ(S::entry(p, this->root.get()), std::make_pair(6.0, 6.0));
  EXPECT_EQ(S::entries(p), 3u);
  EXPECT_TRUE(this->sub->isListenedBy(&p));
  EXPECT_EQ(S::min(p, this->sub), 6.0);
  EXPECT_EQ(S::max(p, empty), 6.0); // the default, nothing to measure
  S::set(p, this->elt(1), 2.0);
  EXPECT_EQ(S::min(p, this->sub), 2.0);
  EXPECT_EQ(S::max(p, this->sub), 6.0);
  EXPECT_EQ(S::max(p, empty), 6.0);
  S::setAll(p, NaN);
  EXPECT_TRUE(std::isnan(S::min(p)));
  S::set(p, this->elt(1), 2.0);
  EXPECT_EQ(S::min(p), 2.0);
  EXPECT_EQ(S::max(p), 2.0);
  EXPECT_TRUE(std::isnan(S::max(p, empty)));

  // Changing a NaN default turns the elements reading it into numbers.
  S::setDefault(p, -3.0);
  EXPECT_EQ(S::get(p, this->elt(0)), -3.0);
  EXPECT_EQ(S::min(p), -3.0);
  EXPECT_EQ(S::max(p), 2.0);
  EXPECT_EQ(S::min(p, this->sub), -3.0);
}

TYPED_TEST(MinMaxTest, StreamReadsKeepTheBoundsTrue) {
  typedef TypeParam S;
  Probe &p = this->p;
  DoubleProperty source(this->root.get());
  source.setNodeValue(this->n[2], 40.0);
  source.setEdgeValue(this->e[2], 40.0);
  source.setAllNodeValue(-2.0);
  source.setAllEdgeValue(-2.0);
  source.setNodeValue(this->n[2], 40.0);
  source.setEdgeValue(this->e[2], 40.0);

  S::min(p);
  S::max(p, this->sub);
  std::stringstream one;
  if constexpr (std::is_same<S, NodeSide>::value)
    source.writeNodeValue(one, this->n[2]);
  else
    source.writeEdgeValue(one, this->e[2]);
  S::read(p, one, this->elt(2));
  EXPECT_EQ(S::max(p), 40.0);
  EXPECT_EQ(S::max(p, this->sub), 40.0);

  std::stringstream def;
  if constexpr (std::is_same<S, NodeSide>::value)
    source.writeNodeDefaultValue(def);
  else
    source.writeEdgeDefaultValue(def);
  S::readDefault(p, def);
  EXPECT_EQ(S::min(p), -2.0);
  EXPECT_EQ(S::max(p, this->sub), -2.0);
}

// A listener of the property reading a bound while a value is being set
// must not leave a stale bound in the cache.
class BoundReader : public Observable {
public:
  explicit BoundReader(Probe &p) : p(p) { p.addListener(this); }
  void treatEvent(const Event &) override {
    seenMax.push_back(p.getNodeDoubleMax());
    seenEdgeMax.push_back(p.getEdgeDoubleMax());
  }
  Probe &p;
  std::vector<double> seenMax, seenEdgeMax;
};

TYPED_TEST(MinMaxTest, BoundsReadDuringNotificationsStayTrue) {
  typedef TypeParam S;
  BoundReader reader(this->p);
  S::max(this->p);
  S::set(this->p, this->elt(4), 0.5); // the maximum carrier moves inwards
  EXPECT_EQ(S::max(this->p), 3.0);
  S::setAll(this->p, 1.0);
  EXPECT_EQ(S::max(this->p), 1.0);
  const std::vector<double> &seen =
      std::is_same<S, NodeSide>::value ? reader.seenMax : reader.seenEdgeMax;
  // before and after each of the two changes
  EXPECT_EQ(seen, (std::vector<double>{5.0, 3.0, 3.0, 1.0}));
}

TEST(MinMaxLifetimeTest, PropertyDestroyedBeforeItsGraphsLeavesNoRegistration) {
  std::unique_ptr<Graph> root(newGraph());
  root->addNodes(3);
  root->addEdge(root->nodes()[0], root->nodes()[1]);
  Graph *sub = root->addSubGraph();
  sub->addNode(root->nodes()[0]);
  {
    Probe p(root.get());
    p.keepOwnGraphListener();
    p.getNodeDoubleMin(sub);
    p.getEdgeDoubleMax();
    EXPECT_EQ(root->countListeners(), 1u);
    EXPECT_EQ(sub->countListeners(), 1u);
  }
  EXPECT_EQ(root->countListeners(), 0u);
  EXPECT_EQ(sub->countListeners(), 0u);
  // Events now reach nobody.
  sub->addNode();
  root->delNode(root->nodes()[0]);
}

TEST(MinMaxLifetimeTest, GraphsDestroyedBeforeThePropertyLeaveNothingBehind) {
  std::unique_ptr<Graph> root(newGraph());
  root->addNodes(3);
  Probe p(root.get());
  Graph *sub = root->addSubGraph();
  sub->addNode(root->nodes()[1]);
  p.setNodeValue(root->nodes()[1], 4.0);
  EXPECT_EQ(p.getNodeDoubleMax(sub), 4.0);
  EXPECT_EQ(p.getNodeDoubleMax(), 4.0);
  ASSERT_EQ(p.countObserved(), 2u);
  root.reset();
  // The graphs took their registrations with them: the property, destroyed
  // at the end of the scope with entries for both, has nothing left that
  // points at them.
  EXPECT_EQ(p.countObserved(), 0u);
  EXPECT_EQ(p.nodeEntries(), 2u);
}

// Destruction only releases the caches: it asks no graph anything and so
// drops no registration itself (the observation base forgets the property
// wherever it was registered).
TEST(MinMaxLifetimeTest, DestructionCallsNoGraph) {
  std::unique_ptr<Graph> real(newGraph());
  real->addNodes(3);
  real->addEdge(real->nodes()[0], real->nodes()[1]);
  vmr_test::InstrumentedGraph host(real.get());
  Graph *sub = real->addSubGraph();
  sub->addNode(real->nodes()[2]);
  auto p = std::make_unique<Probe>(&host);
  p->keepOwnGraphListener();
  p->setNodeValue(real->nodes()[2], 5.0);
  EXPECT_EQ(p->getNodeDoubleMax(), 5.0);
  EXPECT_EQ(p->getEdgeDoubleMin(), 0.0);
  EXPECT_EQ(p->getNodeDoubleMin(sub), 5.0);
  ASSERT_EQ(host.countListeners(), 1u);
  ASSERT_EQ(sub->countListeners(), 1u);
  host.resetCalls();
  p.reset();
  EXPECT_EQ(host.calls(), 0u);
  EXPECT_EQ(host.countListeners(), 0u);
  EXPECT_EQ(sub->countListeners(), 0u);
}

// ---- random sequences against a brute-force walk ---------------------------

double bruteMin(const std::vector<double> &values, double def) {
  double best = NaN;
  for (double v : values)
    if (!std::isnan(v) && (std::isnan(best) || v < best))
      best = v;
  return std::isnan(best) ? def : best;
}

double bruteMax(const std::vector<double> &values, double def) {
  double best = NaN;
  for (double v : values)
    if (!std::isnan(v) && (std::isnan(best) || v > best))
      best = v;
  return std::isnan(best) ? def : best;
}

template <typename S> std::vector<double> valuesOf(const Probe &p, const Graph *g) {
  std::vector<double> values;
  for (const auto elt : S::all(g))
    values.push_back(S::get(p, elt));
  return values;
}

class RandomChanges {
public:
  explicit RandomChanges(unsigned int seed)
      : rng(seed), root(newGraph()), p(root.get(), seed % 3 == 0 ? "" : "measure"),
        keepOwn(seed % 2 == 1) {
    if (keepOwn)
      p.keepOwnGraphListener();
    root->addNodes(8);
    for (int i = 0; i < 10; ++i)
      root->addEdge(pick(root->nodes()), pick(root->nodes()));
    Graph *sub = root->addSubGraph();
    Graph *subsub = sub->addSubGraph();
    Graph *sub2 = root->addSubGraph();
    graphs = {root.get(), sub, subsub, sub2};
    for (int i = 0; i < 4; ++i) {
      subsub->addNode(pick(root->nodes()));
      sub2->addEdge(pick(root->edges()));
    }
  }

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      const int op = std::uniform_int_distribution<int>(0, 99)(rng);
      SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
      change(op);
      // Queries make entries, so that the changes meet cached bounds.
      for (int q = 0; q < 2; ++q) {
        Graph *g = graphs[std::uniform_int_distribution<size_t>(0, graphs.size() - 1)(rng)];
        checkBounds(g, coin());
      }
      checkRegistrations();
      if (HasFailure())
        return;
    }
    for (Graph *g : graphs) {
      checkBounds(g, true);
      checkBounds(g, false);
    }
  }

private:
  static bool HasFailure() { return ::testing::Test::HasFailure(); }

  bool coin() { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; }
  double value() {
    static const double inf = std::numeric_limits<double>::infinity();
    static const double choices[] = {-inf, -2, -1, 0, 0.5, 1, 2, 3, inf, NaN, NaN};
    return choices[std::uniform_int_distribution<int>(0, 10)(rng)];
  }
  template <typename T> T pick(const std::vector<T> &v) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
  }
  Graph *anyGraph() { return pick(graphs); }

  void change(int op) {
    Graph *g = anyGraph();
    const std::vector<node> &gn = g->nodes();
    const std::vector<edge> &ge = g->edges();
    if (op < 25) {
      if (!gn.empty())
        p.setNodeValue(pick(gn), value());
    } else if (op < 45) {
      if (!ge.empty())
        p.setEdgeValue(pick(ge), value());
    } else if (op < 48) {
      p.setAllNodeValue(value());
    } else if (op < 51) {
      p.setAllEdgeValue(value());
    } else if (op < 56) {
      g->addNode();
    } else if (op < 60) {
      g->addNode(pick(root->nodes()));
    } else if (op < 65) {
      if (!gn.empty())
        g->addEdge(pick(gn), pick(gn));
    } else if (op < 68) {
      if (!root->edges().empty())
        g->addEdge(pick(root->edges()));
    } else if (op < 74) {
      if (!gn.empty())
        g->delNode(pick(gn));
    } else if (op < 80) {
      if (!ge.empty())
        g->delEdge(pick(ge));
    } else if (op < 83) {
      p.setAllNodeValue(value(), g);
    } else if (op < 85) {
      p.setAllEdgeValue(value(), g);
    } else if (op < 87) {
      if (coin())
        p.setNodeDefaultValue(value());
      else
        p.setEdgeDefaultValue(value());
    } else if (op < 90) {
      if (!gn.empty())
        p.erase(pick(gn));
    } else if (op < 94) {
      readFromStream(g);
    } else if (op < 97) {
      if (!gn.empty() && !ge.empty()) {
        DoubleProperty other(root.get());
        other.setNodeValue(pick(gn), value());
        other.setEdgeValue(pick(ge), value());
        p.copy(pick(gn), pick(gn), &other, coin());
        p.copy(pick(ge), pick(ge), &other, coin());
      }
    } else if (op < 98) {
      DoubleProperty other(root.get());
      other.setAllNodeValue(value());
      if (!gn.empty())
        other.setNodeValue(pick(gn), value());
      static_cast<DoubleProperty &>(p) = other;
    } else {
      replaceLeafSubgraph();
    }
  }

  void readFromStream(Graph *g) {
    DoubleProperty source(root.get());
    std::stringstream ss;
    const double v = value();
    if (coin()) {
      if (g->nodes().empty())
        return;
      const node n = pick(g->nodes());
      source.setNodeValue(n, v);
      source.writeNodeValue(ss, n);
      ASSERT_TRUE(p.readNodeValue(ss, n));
    } else if (coin()) {
      source.setAllNodeValue(v);
      source.writeNodeDefaultValue(ss);
      ASSERT_TRUE(p.readNodeDefaultValue(ss));
    } else if (!g->edges().empty()) {
      const edge e = pick(g->edges());
      source.setEdgeValue(e, v);
      source.writeEdgeValue(ss, e);
      ASSERT_TRUE(p.readEdgeValue(ss, e));
    } else {
      source.setAllEdgeValue(v);
      source.writeEdgeDefaultValue(ss);
      ASSERT_TRUE(p.readEdgeDefaultValue(ss));
    }
  }

  // The deepest subgraph goes, entries and all, and a new one takes its
  // place.
  void replaceLeafSubgraph() {
    Graph *sub = graphs[1];
    sub->delSubGraph(graphs[2]);
    graphs[2] = sub->addSubGraph();
    if (!sub->nodes().empty())
      graphs[2]->addNode(pick(sub->nodes()));
  }

  void checkBounds(Graph *g, bool nodes) {
    SCOPED_TRACE(::testing::Message() << (nodes ? "nodes" : "edges") << " of graph " << g->getId());
    if (nodes) {
      const std::vector<double> values = valuesOf<NodeSide>(p, g);
      const double def = p.getNodeDefaultValue();
      EXPECT_PRED2(same, p.getNodeDoubleMin(g), bruteMin(values, def));
      EXPECT_PRED2(same, p.getNodeDoubleMax(g), bruteMax(values, def));
    } else {
      const std::vector<double> values = valuesOf<EdgeSide>(p, g);
      const double def = p.getEdgeDefaultValue();
      EXPECT_PRED2(same, p.getEdgeDoubleMin(g), bruteMin(values, def));
      EXPECT_PRED2(same, p.getEdgeDoubleMax(g), bruteMax(values, def));
    }
  }

  // Listened to exactly while holding an entry (the own graph always, when
  // the property keeps it).
  void checkRegistrations() {
    for (Graph *g : graphs) {
      const bool entry = p.hasNodeEntry(g) || p.hasEdgeEntry(g);
      if (keepOwn && g == root.get())
        EXPECT_TRUE(g->isListenedBy(&p));
      else
        EXPECT_EQ(g->isListenedBy(&p), entry) << "graph " << g->getId();
    }
  }
  std::mt19937 rng;
  std::unique_ptr<Graph> root;
  Probe p;
  std::vector<Graph *> graphs;
  const bool keepOwn;
};

TEST(MinMaxRandomTest, BoundsMatchABruteForceWalkAfterRandomChanges) {
  for (unsigned int seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    RandomChanges run(seed);
    run.run(300);
    if (::testing::Test::HasFailure())
      return;
  }
}

} // namespace
