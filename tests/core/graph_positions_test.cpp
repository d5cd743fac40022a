// The host graph's neighbour walk after any mix of additions and deletions,
// against a plain model: a node's neighbour sequence is, for each edge of the
// graph in the graph's edge order, the other end (a self-loop giving the node
// twice). The graph takes a shortcut while each node sits at the position of
// its id (a root graph built by addNode, before a deletion moves a node);
// these sequences cross in and out of that state: deleting the last node,
// deleting one in the middle, subgraphs whose nodes come in id order or not.
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace vmr;

namespace {

std::vector<unsigned int> walk(const Graph &g, node n) {
  std::unique_ptr<Iterator<node>> it(g.getInOutNodes(n));
  std::vector<unsigned int> ids;
  while (it->hasNext())
    ids.push_back(it->next().id);
  return ids;
}

std::vector<unsigned int> model(const Graph &g, node n) {
  std::vector<unsigned int> ids;
  for (edge e : g.edges()) {
    if (g.source(e) == n)
      ids.push_back(g.target(e).id);
    if (g.target(e) == n)
      ids.push_back(g.source(e).id);
  }
  return ids;
}

// Every id the hierarchy ever gave, present or not.
void expectWalksMatch(const Graph &g) {
  std::vector<bool> member(g.getRoot()->nodeIdBound() + 2, false);
  for (node n : g.nodes())
    member[n.id] = true;
  for (unsigned int id = 0; id < member.size(); ++id) {
    const node n(id);
    ASSERT_EQ(g.contains(n), member[id]) << "node " << id;
    ASSERT_EQ(g.deg(n), member[id] ? model(g, n).size() : 0u) << "node " << id;
    ASSERT_EQ(walk(g, n), member[id] ? model(g, n) : std::vector<unsigned int>()) << "node " << id;
  }
}

TEST(GraphPositions, DeletingTheLastNodeThenGrowing) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> n = g->addNodes(4);
  g->addEdge(n[0], n[3]);
  g->addEdge(n[1], n[2]);
  g->delNode(n[3]);
  expectWalksMatch(*g);
  node fresh = g->addNode(); // id 4 at position 3
  g->addEdge(fresh, n[0]);
  g->addEdge(n[2], fresh);
  expectWalksMatch(*g);
  EXPECT_EQ(walk(*g, fresh), (std::vector<unsigned int>{0, 2}));
  EXPECT_TRUE(walk(*g, node(3)).empty());
}

TEST(GraphPositions, SubgraphsInAndOutOfIdOrder) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> n = g->addNodes(5);
  for (unsigned int i = 0; i < 5; ++i)
    g->addEdge(n[i], n[(i + 1) % 5]);
  Graph *inOrder = g->addSubGraph();
  inOrder->addNode(n[0]);
  inOrder->addNode(n[1]);
  inOrder->addEdge(g->edges()[0]);
  Graph *shuffled = g->addSubGraph();
  shuffled->addNode(n[3]);
  shuffled->addNode(n[1]);
  shuffled->addNode(n[2]);
  shuffled->addEdge(g->edges()[1]);
  shuffled->addEdge(g->edges()[2]);
  expectWalksMatch(*g);
  expectWalksMatch(*inOrder);
  expectWalksMatch(*shuffled);
  EXPECT_EQ(walk(*shuffled, n[2]), (std::vector<unsigned int>{1, 3}));
  EXPECT_TRUE(walk(*shuffled, n[0]).empty());
}

// Random operations on a root and one subgraph, checked after each.
class GraphPositionsRandom : public ::testing::TestWithParam<unsigned int> {};

TEST_P(GraphPositionsRandom, WalksMatchTheModelAfterEveryChange) {
  std::mt19937 random(GetParam());
  std::unique_ptr<Graph> g(newGraph());
  Graph *sub = g->addSubGraph();
  g->addNodes(6);
  auto pick = [&](const std::vector<node> &nodes) {
    return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)];
  };
  for (int step = 0; step < 120; ++step) {
    const int op = std::uniform_int_distribution<int>(0, 9)(random);
    if (op < 2 || g->numberOfNodes() < 2) {
      g->addNode();
    } else if (op < 6) {
      g->addEdge(pick(g->nodes()), pick(g->nodes()));
    } else if (op == 6) {
      g->delNode(pick(g->nodes()));
    } else if (op == 7 && g->numberOfEdges() > 0) {
      g->delEdge(g->edges()[std::uniform_int_distribution<std::size_t>(0, g->numberOfEdges() -
                                                                              1)(random)]);
    } else if (op == 8) {
      sub->addNode(pick(g->nodes()));
    } else if (g->numberOfEdges() > 0) {
      sub->addEdge(g->edges()[std::uniform_int_distribution<std::size_t>(0, g->numberOfEdges() -
                                                                                1)(random)]);
    }
    expectWalksMatch(*g);
    expectWalksMatch(*sub);
    if (HasFatalFailure())
      FAIL() << "after step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GraphPositionsRandom, ::testing::Range(1u, 21u),
                         [](const ::testing::TestParamInfo<unsigned int> &info) {
                           return "Seed" + std::to_string(info.param);
                         });

} // namespace
