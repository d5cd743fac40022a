// The host graph's bulk additions against their one-by-one twins: two
// hierarchies (a root, a subgraph with a subgraph of its own, a sibling) go
// through the same seeded random operations, one with addNodes(k),
// addEdges(pairs) (copied or handed over), addNodes(nodes), addEdges(edges)
// and reserve, the other
// with the loops of addNode/addEdge calls these stand for, deletions mixed
// in. After every step both must agree on everything a caller can see: ids
// and bounds, nodes() and edges() orders, every adjacency order (in, out and
// both, self-loops and multi-edges included), subgraph membership, edge
// ends; with listeners on some of the graphs, on the events each listener
// received, in order, and on the graph's counts at each event. Refused bulk
// additions change nothing.
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace vmr;

namespace {

template <typename T> std::string list(Iterator<T> *it) {
  std::unique_ptr<Iterator<T>> owned(it);
  std::string text = "[";
  while (owned->hasNext())
    text += std::to_string(owned->next().id) + " ";
  return text + "]";
}

template <typename T> std::string list(const std::vector<T> &elements) {
  std::string text = "[";
  for (T e : elements)
    text += std::to_string(e.id) + " ";
  return text + "]";
}

// A root, sub below it, subsub below sub, sibling below the root; graphs[i]
// is the same place in both twins.
struct Hierarchy {
  std::unique_ptr<Graph> root{newGraph()};
  std::vector<Graph *> graphs;
  Hierarchy() {
    Graph *sub = root->addSubGraph();
    graphs = {root.get(), sub, sub->addSubGraph(), root->addSubGraph()};
  }
  int indexOf(const Graph *g) const {
    return int(std::find(graphs.begin(), graphs.end(), g) - graphs.begin());
  }
};

// Everything a caller sees of one graph, as text lines.
std::vector<std::string> snapshot(const Graph &g) {
  std::vector<std::string> lines{"bounds " + std::to_string(g.nodeIdBound()) + " " +
                                     std::to_string(g.edgeIdBound()),
                                 "nodes " + list(g.nodes()) + " " + list(g.getNodes()),
                                 "edges " + list(g.edges()) + " " + list(g.getEdges())};
  for (unsigned int id = 0; id <= g.nodeIdBound(); ++id) {
    const node n(id);
    lines.push_back("node " + std::to_string(id) + (g.contains(n) ? " in " : " out ") +
                    std::to_string(g.deg(n)) + " " + list(g.getInOutNodes(n)) +
                    list(g.getInOutEdges(n)) + list(g.getInNodes(n)) + list(g.getOutNodes(n)) +
                    list(g.getInEdges(n)) + list(g.getOutEdges(n)));
  }
  for (unsigned int id = 0; id <= g.edgeIdBound(); ++id)
    if (g.contains(edge(id)))
      lines.push_back("edge " + std::to_string(id) + " " + std::to_string(g.source(edge(id)).id) +
                      "-" + std::to_string(g.target(edge(id)).id));
  return lines;
}

// Records each event as "graph:type:element:nodes:edges", the graph by its
// place in the hierarchy and the counts as the graph shows them then.
struct Recorder : public Observable {
  const Hierarchy *hierarchy = nullptr;
  std::vector<std::string> seen;
  void treatEvent(const Event &ev) override {
    const auto &gev = static_cast<const GraphEvent &>(ev);
    const Graph *g = gev.getGraph();
    const bool onNode =
        gev.getType() == GraphEvent::VMR_ADD_NODE || gev.getType() == GraphEvent::VMR_DEL_NODE;
    seen.push_back(std::to_string(hierarchy->indexOf(g)) + ":" + std::to_string(gev.getType()) +
                   ":" + std::to_string(onNode ? gev.getNode().id : gev.getEdge().id) + ":" +
                   std::to_string(g->numberOfNodes()) + ":" + std::to_string(g->numberOfEdges()));
  }
};

// One change, applied to a hierarchy either in bulk or one element at a time.
struct Step {
  enum Kind { NEW_NODES, NEW_EDGES, EXISTING_NODES, EXISTING_EDGES, DEL_NODE, DEL_EDGE, RESERVE };
  Step(Kind kind, int graph, unsigned int count = 0) : kind(kind), graph(graph), count(count) {}
  Kind kind;
  int graph;
  unsigned int count;
  std::vector<node> nodes;
  std::vector<std::pair<node, node>> ends;
  std::vector<edge> edges;

  void apply(Hierarchy &h, bool bulk) const {
    Graph *g = h.graphs[graph];
    switch (kind) {
    case NEW_NODES:
      if (bulk)
        g->addNodes(count);
      else
        for (unsigned int i = 0; i < count; ++i)
          g->addNode();
      break;
    case NEW_EDGES:
      if (bulk && count == 1) {
        std::vector<std::pair<node, node>> taken = ends;
        g->addEdges(std::move(taken));
        EXPECT_TRUE(taken.empty());
      } else if (bulk) {
        g->addEdges(ends);
      } else
        for (const auto &e : ends)
          g->addEdge(e.first, e.second);
      break;
    case EXISTING_NODES:
      if (bulk)
        g->addNodes(nodes);
      else
        for (node n : nodes)
          g->addNode(n);
      break;
    case EXISTING_EDGES:
      if (bulk)
        g->addEdges(edges);
      else
        for (edge e : edges)
          g->addEdge(e);
      break;
    case DEL_NODE:
      g->delNode(nodes.front());
      break;
    case DEL_EDGE:
      g->delEdge(edges.front());
      break;
    case RESERVE:
      // Changes nothing a caller sees; only the bulk twin reserves.
      if (bulk) {
        g->reserveNodes(g->numberOfNodes() + count);
        g->reserveEdges(g->numberOfEdges() + 2 * count);
      }
      break;
    }
  }
};

// A random step on the state of h (the same in both twins while they agree).
// Batches range from a few elements (added one entry at a time) to many
// more than the graph has nodes (each adjacency given its room at once).
Step randomStep(const Hierarchy &h, std::mt19937 &random) {
  auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  Step step(Step::Kind(below(7)), int(below(h.graphs.size())));
  const Graph &g = *h.graphs[step.graph];
  const Graph &root = *h.root;
  const unsigned int batch = below(3) == 0 ? unsigned(below(4)) : unsigned(below(150));
  switch (step.kind) {
  case Step::NEW_NODES:
  case Step::RESERVE:
    step.count = batch / 3;
    break;
  case Step::NEW_EDGES:
    if (g.numberOfNodes() == 0)
      return Step(Step::NEW_NODES, step.graph, 5);
    step.count = unsigned(below(2)); // 1: the vector is handed over
    for (unsigned int i = 0; i < batch; ++i) {
      const node a = g.nodes()[below(g.numberOfNodes())];
      // Self-loops and repeated pairs come often.
      const node b = below(8) == 0 ? a : g.nodes()[below(g.numberOfNodes())];
      step.ends.emplace_back(a, b);
      if (below(10) == 0)
        step.ends.push_back(step.ends.back());
    }
    break;
  case Step::EXISTING_NODES:
    if (root.numberOfNodes() == 0)
      return Step(Step::NEW_NODES, 0, 5);
    for (unsigned int i = 0; i < batch / 4; ++i)
      step.nodes.push_back(root.nodes()[below(root.numberOfNodes())]);
    break;
  case Step::EXISTING_EDGES:
    if (root.numberOfEdges() == 0)
      return Step(Step::NEW_NODES, 0, 5);
    for (unsigned int i = 0; i < batch / 3; ++i)
      step.edges.push_back(root.edges()[below(root.numberOfEdges())]);
    break;
  case Step::DEL_NODE:
    if (g.numberOfNodes() == 0 || below(3) != 0)
      return Step(Step::RESERVE, step.graph, 4);
    // The last node now and then: its graph keeps ids as positions.
    step.nodes.push_back(g.nodes()[below(2) ? g.numberOfNodes() - 1 : below(g.numberOfNodes())]);
    break;
  case Step::DEL_EDGE:
    if (g.numberOfEdges() == 0 || below(2) != 0)
      return Step(Step::RESERVE, step.graph, 4);
    step.edges.push_back(g.edges()[below(g.numberOfEdges())]);
    break;
  }
  return step;
}

void expectTwinsAgree(const Hierarchy &single, const Hierarchy &bulk) {
  for (std::size_t i = 0; i < single.graphs.size(); ++i)
    ASSERT_EQ(snapshot(*single.graphs[i]), snapshot(*bulk.graphs[i])) << "graph " << i;
}

// The parameter: the seed, and which graphs have a listener (bit i for
// graphs[i]; 0: nobody listens and every bulk addition takes its own path).
class GraphBulkRandom : public ::testing::TestWithParam<std::pair<unsigned int, unsigned int>> {};

TEST_P(GraphBulkRandom, TwinsAgreeAfterEveryStep) {
  std::mt19937 random(GetParam().first);
  const unsigned int listened = GetParam().second;
  Hierarchy single, bulk;
  Recorder singleEvents, bulkEvents;
  singleEvents.hierarchy = &single;
  bulkEvents.hierarchy = &bulk;
  for (std::size_t i = 0; i < single.graphs.size(); ++i)
    if (listened & (1u << i)) {
      single.graphs[i]->addListener(&singleEvents);
      bulk.graphs[i]->addListener(&bulkEvents);
    }
  for (int stepNumber = 0; stepNumber < 80; ++stepNumber) {
    const Step step = randomStep(single, random);
    step.apply(single, false);
    step.apply(bulk, true);
    expectTwinsAgree(single, bulk);
    ASSERT_EQ(singleEvents.seen, bulkEvents.seen);
    if (HasFatalFailure())
      FAIL() << "after step " << stepNumber << " (kind " << step.kind << " on graph " << step.graph
             << ")";
  }
  EXPECT_GT(single.root->numberOfEdges(), 0u);
  EXPECT_EQ(singleEvents.seen.empty(), listened == 0);
}

std::vector<std::pair<unsigned int, unsigned int>> cases() {
  std::vector<std::pair<unsigned int, unsigned int>> all;
  // Nobody, the root only, the deepest subgraph only (its ancestors add in
  // bulk), everybody.
  for (unsigned int listened : {0u, 1u, 4u, 15u})
    for (unsigned int seed = 1; seed <= 8; ++seed)
      all.emplace_back(seed, listened);
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    SeedsAndListeners, GraphBulkRandom, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<std::pair<unsigned int, unsigned int>> &info) {
      return "Seed" + std::to_string(info.param.first) + "Listened" +
             std::to_string(info.param.second);
    });

TEST(GraphBulk, EventsOfASubgraphAdditionComeTopDownPerElement) {
  Hierarchy h;
  Graph *sub = h.graphs[1];
  Recorder rec;
  rec.hierarchy = &h;
  h.root->addListener(&rec);
  sub->addListener(&rec);
  const std::vector<node> added = sub->addNodes(2);
  sub->addEdges({{added[0], added[1]}, {added[1], added[1]}});
  EXPECT_EQ(rec.seen,
            (std::vector<std::string>{"0:0:0:1:0", "1:0:0:1:0", "0:0:1:2:0", "1:0:1:2:0",
                                      "0:2:0:2:1", "1:2:0:2:1", "0:2:1:2:2", "1:2:1:2:2"}));
}

TEST(GraphBulk, NewEdgesTakeConsecutiveIdsFromTheBound) {
  Hierarchy h;
  const std::vector<node> n = h.root->addNodes(3);
  h.root->addEdge(n[0], n[1]);
  h.root->delEdge(h.root->edges()[0]);
  Graph *sub = h.graphs[1];
  sub->addNodes(std::vector<node>{n[2], n[0]});
  sub->addEdges({{n[0], n[2]}, {n[2], n[2]}, {n[2], n[0]}});
  EXPECT_EQ(list(sub->edges()), "[1 2 3 ]");
  EXPECT_EQ(list(h.root->edges()), "[1 2 3 ]");
  EXPECT_EQ(list(sub->getInOutNodes(n[2])), "[0 2 2 0 ]");
  EXPECT_EQ(list(sub->getOutEdges(n[2])), "[2 3 ]");
  EXPECT_EQ(h.root->edgeIdBound(), 4u);
}

TEST(GraphBulk, AHandedOverVectorBecomesTheEdgesOfAFreshRoot) {
  Hierarchy h;
  const std::vector<node> n = h.root->addNodes(3);
  std::vector<std::pair<node, node>> first{{n[0], n[1]}, {n[2], n[2]}, {n[1], n[0]}};
  h.root->addEdges(std::move(first));
  std::vector<std::pair<node, node>> second{{n[2], n[0]}};
  h.root->addEdges(std::move(second)); // appended to the table it took
  EXPECT_TRUE(first.empty() && second.empty());
  EXPECT_EQ(list(h.root->edges()), "[0 1 2 3 ]");
  EXPECT_EQ(h.root->source(edge(2)), n[1]);
  EXPECT_EQ(h.root->target(edge(3)), n[0]);
  EXPECT_EQ(list(h.root->getInOutNodes(n[0])), "[1 1 2 ]");
  EXPECT_EQ(list(h.root->getInOutNodes(n[2])), "[2 2 0 ]");
}

// Each refused call names an element the graph cannot take: nothing of the
// batch may have been added, not even the valid elements before it.
TEST(GraphBulk, RefusedBatchesChangeNothing) {
  Hierarchy h;
  const std::vector<node> n = h.root->addNodes(3);
  h.root->addEdge(n[0], n[1]);
  Graph *sub = h.graphs[1];
  sub->addNode(n[0]);
  const std::vector<std::vector<std::string>> before{snapshot(*h.root), snapshot(*sub)};
  auto refuse = [&] {
    EXPECT_THROW(sub->addEdges({{n[0], n[0]}, {n[0], n[1]}}),
                 std::invalid_argument); // n1 not in sub
    EXPECT_THROW(h.root->addEdges({{n[0], n[1]}, {n[1], node()}}), std::invalid_argument);
    EXPECT_THROW(h.root->addEdges({{n[0], node(3)}}), std::invalid_argument);
    EXPECT_THROW(sub->addNodes(std::vector<node>{n[1], node(9)}), std::invalid_argument);
    EXPECT_THROW(sub->addEdges(std::vector<edge>{h.root->edges()[0], edge(5)}),
                 std::invalid_argument);
    EXPECT_EQ((std::vector<std::vector<std::string>>{snapshot(*h.root), snapshot(*sub)}), before);
  };
  refuse(); // nobody listens: the bulk paths
  Recorder rec;
  rec.hierarchy = &h;
  for (Graph *g : h.graphs)
    g->addListener(&rec);
  refuse(); // element by element
  EXPECT_TRUE(rec.seen.empty());
}

} // namespace

namespace {

// A large addition (appended on several threads) gives every adjacency the
// order one-by-one additions give it: skewed ends so that adjacencies of
// every size, self-loops and multi-edges land in every thread's range; on a
// fresh root and, a second time, on one that already holds edges.
TEST(GraphBulk, ALargeAdditionKeepsTheOneByOneAdjacencyOrders) {
  const unsigned int nodes = 5000, edges = 3 * (1u << 16);
  std::vector<std::pair<unsigned int, unsigned int>> ends;
  std::uint64_t state = 12345;
  auto draw = [&state](unsigned int bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const unsigned int r = unsigned(state >> 33) % bound;
    return (state >> 20) % 4 == 0 ? r % 7 : r; // a few heavy nodes
  };
  for (unsigned int i = 0; i < edges; ++i) {
    const unsigned int s = draw(nodes);
    ends.emplace_back(s, i % 97 == 0 ? s : draw(nodes));
  }
  std::unique_ptr<Graph> bulk(newGraph()), single(newGraph());
  const std::vector<node> a = bulk->addNodes(nodes);
  for (unsigned int i = 0; i < nodes; ++i)
    single->addNode();
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<node, node>> pairs;
    for (const auto &[s, t] : ends) {
      pairs.emplace_back(a[s], a[t]);
      single->addEdge(node(s), node(t));
    }
    bulk->addEdges(pairs);
  }
  ASSERT_EQ(bulk->numberOfEdges(), single->numberOfEdges());
  for (unsigned int i = 0; i < nodes; ++i) {
    ASSERT_EQ(list(bulk->getInOutEdges(node(i))), list(single->getInOutEdges(node(i)))) << i;
    ASSERT_EQ(list(bulk->getInOutNodes(node(i))), list(single->getInOutNodes(node(i)))) << i;
    ASSERT_EQ(list(bulk->getOutEdges(node(i))), list(single->getOutEdges(node(i)))) << i;
  }
}

} // namespace
