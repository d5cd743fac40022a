// The host's sorted views of a numeric property: stable order by value,
// NaN values last in either direction, edges by their own values or by
// those of their ends, on the property's graph or on a subgraph.
#include "property_test_support.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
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
  Graph* sub = graph->addSubGraph();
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

} // namespace
