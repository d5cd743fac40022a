// The host's numeric interface of a double property: sorted views (stable
// order by value, NaN values last in either direction, edges by their own
// values or by those of their ends, on the property's graph or on a
// subgraph) and uniform quantification into classes of equal size.
#include "tests/support/property_test_support.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vmr;
using namespace vmr_test;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

class SortedViewTest : public ::testing::Test {
protected:
  // Node values by id: 2, NaN, 1, 2, -5, 1.
  void SetUp() override {
    n = graph->addNodes(6);
    const double values[] = {2, NaN, 1, 2, -5, 1};
    for (unsigned int i = 0; i < 6; ++i)
      p.setNodeValue(n[i], values[i]);
  }

  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<node> n;
  DoubleProperty p{graph.get()};
};

TEST_F(SortedViewTest, NodesAreSortedStablyWithNaNLast) {
  EXPECT_EQ(ids(drain(p.getSortedNodes(nullptr, true))),
            (std::vector<unsigned int>{4, 2, 5, 0, 3, 1}));
  EXPECT_EQ(ids(drain(p.getSortedNodes(graph.get(), false))),
            (std::vector<unsigned int>{0, 3, 2, 5, 4, 1}));
}

TEST_F(SortedViewTest, ASubgraphIsSortedInItsOwnOrderForTies) {
  Graph *sub = graph->addSubGraph();
  for (unsigned int id : {5u, 1u, 3u, 2u, 0u})
    sub->addNode(node(id));
  EXPECT_EQ(ids(drain(p.getSortedNodes(sub))), (std::vector<unsigned int>{5, 2, 3, 0, 1}));
}

TEST_F(SortedViewTest, EdgesByOwnAndByEndValues) {
  // Edge values by id: 3, 1, NaN, 1; ends chosen so that the end orders
  // differ from the edge order.
  const edge e0 = graph->addEdge(n[0], n[4]); // ends 2, -5
  const edge e1 = graph->addEdge(n[2], n[3]); // ends 1, 2
  const edge e2 = graph->addEdge(n[4], n[1]); // ends -5, NaN
  const edge e3 = graph->addEdge(n[5], n[2]); // ends 1, 1
  p.setEdgeValue(e0, 3);
  p.setEdgeValue(e1, 1);
  p.setEdgeValue(e2, NaN);
  p.setEdgeValue(e3, 1);
  EXPECT_EQ(ids(drain(p.getSortedEdges())), (std::vector<unsigned int>{1, 3, 0, 2}));
  EXPECT_EQ(ids(drain(p.getSortedEdges(nullptr, false))), (std::vector<unsigned int>{0, 1, 3, 2}));
  EXPECT_EQ(ids(drain(p.getSortedEdgesBySourceValue())), (std::vector<unsigned int>{2, 1, 3, 0}));
  EXPECT_EQ(ids(drain(p.getSortedEdgesByTargetValue())), (std::vector<unsigned int>{0, 3, 1, 2}));
  // Source values first, target values on ties.
  EXPECT_EQ(ids(drain(p.getSortedEdgesByExtremitiesValues())),
            (std::vector<unsigned int>{2, 3, 1, 0}));
  EXPECT_EQ(ids(drain(p.getSortedEdgesByExtremitiesValues(nullptr, false))),
            (std::vector<unsigned int>{0, 1, 3, 2}));
}

TEST(SortedViewWithoutGraph, IsEmpty) {
  DoubleProperty loose(nullptr);
  loose.setNodeValue(node(0), 1.0);
  EXPECT_TRUE(drain(loose.getSortedNodes()).empty());
  EXPECT_TRUE(drain(loose.getSortedEdgesByExtremitiesValues()).empty());
}

// ---- uniform quantification -------------------------------------------------

std::vector<double> nodeValues(const DoubleProperty &p, const Graph &g) {
  std::vector<double> values;
  for (const node n : g.nodes())
    values.push_back(p.getNodeValue(n));
  return values;
}

std::vector<double> edgeValues(const DoubleProperty &p, const Graph &g) {
  std::vector<double> values;
  for (const edge e : g.edges())
    values.push_back(p.getEdgeValue(e));
  return values;
}

class QuantificationTest : public ::testing::Test {
protected:
  // Node values by id 10, 40, 20, 30, 50, 60; a ring of edges with values
  // 5, 5, 1, 9, 7, 3.
  void SetUp() override {
    n = graph->addNodes(6);
    const double nodeValues[] = {10, 40, 20, 30, 50, 60};
    const double edgeValues[] = {5, 5, 1, 9, 7, 3};
    for (unsigned int i = 0; i < 6; ++i) {
      p.setNodeValue(n[i], nodeValues[i]);
      p.setEdgeValue(graph->addEdge(n[i], n[(i + 1) % 6]), edgeValues[i]);
    }
  }

  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<node> n;
  Spy<DoubleProperty> p{graph.get(), "p"};
};

TEST_F(QuantificationTest, ValuesBecomeTheirClassNumbers) {
  NumericProperty &numeric = p;
  numeric.nodesUniformQuantification(3);
  // Ranks 0, 3, 1, 2, 4, 5 out of 6: classes floor(rank * 3 / 6).
  EXPECT_EQ(nodeValues(p, *graph), (std::vector<double>{0, 1, 0, 1, 2, 2}));
  // The edges are not touched.
  EXPECT_EQ(edgeValues(p, *graph), (std::vector<double>{5, 5, 1, 9, 7, 3}));

  // More classes than values: ranks spread over 0 .. k - 1.
  numeric.edgesUniformQuantification(10);
  // Sorted 1, 3, 5, 5, 7, 9: the two 5s share rank 2.
  EXPECT_EQ(edgeValues(p, *graph), (std::vector<double>{3, 3, 0, 8, 6, 1}));
}

TEST_F(QuantificationTest, BothSidesWriteThroughTheSettersOfTheGraphsElementsOnly) {
  p.setNodeValue(node(40), 1000.0); // not in the graph
  p.calls.clear();
  NumericProperty &numeric = p;
  numeric.uniformQuantification(2);
  EXPECT_EQ(nodeValues(p, *graph), (std::vector<double>{0, 1, 0, 0, 1, 1}));
  EXPECT_EQ(edgeValues(p, *graph), (std::vector<double>{0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(p.getNodeValue(node(40)), 1000.0);
  std::vector<std::string> expected;
  for (const char *side : {"setNodeValue ", "setEdgeValue "})
    for (unsigned int id = 0; id < 6; ++id)
      expected.push_back(side + std::to_string(id));
  EXPECT_EQ(p.calls, expected);
  // The bounds follow the new values.
  EXPECT_EQ(p.getNodeDoubleMax(), 1.0);
  EXPECT_EQ(p.getEdgeDoubleMin(), 0.0);
}

TEST_F(QuantificationTest, NaNValuesKeepAndZeroClassesChangesNothing) {
  p.setNodeValue(n[1], NaN);
  p.setNodeValue(n[5], 10.0); // equal to node 0
  p.calls.clear();
  p.nodesUniformQuantification(0);
  EXPECT_TRUE(p.calls.empty());
  p.nodesUniformQuantification(5);
  // Non-NaN values sorted 10, 10, 20, 30, 50: ranks 0, -, 2, 3, 4, 0.
  const std::vector<double> v = nodeValues(p, *graph);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_TRUE(std::isnan(v[1]));
  EXPECT_EQ(v[2], 2.0);
  EXPECT_EQ(v[3], 3.0);
  EXPECT_EQ(v[4], 4.0);
  EXPECT_EQ(v[5], 0.0);

  DoubleProperty loose(nullptr);
  loose.setNodeValue(node(0), 7.0);
  loose.uniformQuantification(3);
  EXPECT_EQ(loose.getNodeValue(node(0)), 7.0);
}

} // namespace
