// The host graph lists its edges (the vector edges() returns) only when asked:
// until then a graph whose edges sit at their ids' positions holds none.
// Two twins go through the same seeded random changes (bulk and one-by-one
// additions, subgraph additions, deletions, reservations); one lists the
// edges of every graph at the start, the other never until the end. After
// every change both must show the same counts, membership, getEdges() order
// and neighbour walks, and at the end the same edges(). Besides: many
// threads asking at once for the edges of a graph that has not listed them
// all get the same list.
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <omp.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace vmr;

namespace {

template <typename T> std::string list(Iterator<T> *it) {
  std::unique_ptr<Iterator<T>> owned(it);
  std::string text;
  while (owned->hasNext())
    text += std::to_string(owned->next().id) + " ";
  return text;
}

// A root with a subgraph below it and one below that.
struct Twin {
  std::unique_ptr<Graph> root{newGraph()};
  std::vector<Graph *> graphs;
  Twin() {
    Graph *sub = root->addSubGraph();
    graphs = {root.get(), sub, sub->addSubGraph()};
  }
};

// What a caller sees of a graph without asking for edges().
std::string seen(const Graph &g) {
  std::string text = std::to_string(g.numberOfNodes()) + " nodes, " +
                     std::to_string(g.numberOfEdges()) + " edges: " + list(g.getEdges()) + "|";
  for (unsigned int id = 0; id <= g.edgeIdBound(); ++id)
    text += g.contains(edge(id)) ? "+" : "-";
  for (node n : g.nodes())
    text += "|" + list(g.getInOutEdges(n)) + "/" + list(g.getInOutNodes(n));
  return text;
}

// One random change, the same on both twins (the generator is copied).
// A subgraph's first edges may be old ones of its parent or new ones.
void change(Twin &t, std::mt19937 random) {
  Graph &root = *t.root;
  Graph &g = *t.graphs[random() % t.graphs.size()];
  auto someNode = [&](const Graph &in) { return in.nodes()[random() % in.numberOfNodes()]; };
  switch (random() % 10) {
  case 0:
    root.addNodes(1 + random() % 5);
    break;
  case 9: {
    // A subgraph takes some nodes of its parent, without their edges.
    Graph &parent = *g.getParentGraph();
    std::vector<node> nodes;
    for (node n : parent.nodes())
      if (random() % 2)
        nodes.push_back(n);
    if (&parent != &g)
      g.addNodes(nodes);
    break;
  }
  case 1:
  case 2: {
    // New edges, in the root or in a subgraph (and its ancestors).
    Graph &to = random() % 2 ? root : g;
    if (to.numberOfNodes() == 0)
      break;
    std::vector<std::pair<node, node>> ends;
    for (unsigned int i = 0, k = 1 + random() % 40; i < k; ++i)
      ends.emplace_back(someNode(to), someNode(to));
    if (random() % 2)
      to.addEdges(std::move(ends));
    else
      to.addEdges(ends);
    break;
  }
  case 3:
    if (g.numberOfNodes() != 0)
      g.addEdge(someNode(g), someNode(g));
    break;
  case 4: {
    // A subgraph takes some edges of its parent, in the parent's order.
    Graph &parent = *g.getParentGraph();
    std::vector<edge> edges;
    std::unique_ptr<Iterator<edge>> it(parent.getEdges());
    while (it->hasNext()) {
      const edge e = it->next();
      if (random() % 3 == 0)
        edges.push_back(e);
    }
    if (&parent != &g)
      g.addEdges(edges);
    break;
  }
  case 5:
    if (g.numberOfEdges() != 0 && random() % 3 == 0) {
      std::unique_ptr<Iterator<edge>> it(g.getEdges());
      edge e = it->next();
      for (unsigned int skip = random() % g.numberOfEdges(); skip > 0; --skip)
        e = it->next();
      it.reset();
      g.delEdge(e);
    }
    break;
  case 6:
    if (g.numberOfNodes() != 0 && random() % 4 == 0)
      g.delNode(someNode(g));
    break;
  case 7:
    g.reserveEdges(g.numberOfEdges() + random() % 100);
    break;
  default:
    if (g.numberOfNodes() != 0) {
      const node a = someNode(g);
      g.addEdge(a, a);
    }
  }
}

class GraphEdgeListRandom : public ::testing::TestWithParam<unsigned int> {};

TEST_P(GraphEdgeListRandom, AGraphThatListsLateShowsWhatOneListingEarlyShows) {
  Twin early, late;
  for (Graph *g : early.graphs)
    EXPECT_TRUE(g->edges().empty());
  std::mt19937 random(GetParam());
  early.root->addNodes(10);
  late.root->addNodes(10);
  for (int step = 0; step < 120; ++step) {
    const std::mt19937 now = random;
    change(early, now);
    change(late, now);
    random.discard(1);
    for (std::size_t i = 0; i < early.graphs.size(); ++i)
      ASSERT_EQ(seen(*late.graphs[i]), seen(*early.graphs[i]))
          << "graph " << i << " after step " << step;
  }
  for (std::size_t i = 0; i < early.graphs.size(); ++i) {
    std::string a, b;
    for (edge e : early.graphs[i]->edges())
      a += std::to_string(e.id) + " ";
    for (edge e : late.graphs[i]->edges())
      b += std::to_string(e.id) + " ";
    EXPECT_EQ(b, a) << "graph " << i;
    // Listed, the late twin goes on as the early one.
    if (early.graphs[i]->numberOfNodes() == 0)
      continue;
    const node first = early.graphs[i]->nodes()[0];
    early.graphs[i]->addEdge(first, first);
    late.graphs[i]->addEdge(first, first);
    EXPECT_EQ(seen(*late.graphs[i]), seen(*early.graphs[i])) << "graph " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GraphEdgeListRandom, ::testing::Range(1u, 31u),
                         [](const ::testing::TestParamInfo<unsigned int> &info) {
                           return "seed" + std::to_string(info.param);
                         });

TEST(GraphEdgeList, ThreadsAskingAtOnceGetOneList) {
  for (int round = 0; round < 20; ++round) {
    std::unique_ptr<Graph> g(newGraph());
    const std::vector<node> nodes = g->addNodes(1000);
    std::vector<std::pair<node, node>> ends;
    for (unsigned int i = 0; i < 200000; ++i)
      ends.emplace_back(nodes[i % 1000], nodes[(i * 7) % 1000]);
    g->addEdges(std::move(ends));
    const int threads = 16;
    std::vector<const std::vector<edge> *> lists(threads, nullptr);
    std::vector<unsigned int> wrong(threads, 0);
#pragma omp parallel num_threads(threads)
    {
      const int t = omp_get_thread_num();
      const std::vector<edge> &edges = g->edges();
      lists[t] = &edges;
      for (unsigned int i = 0; i < edges.size(); ++i)
        wrong[t] += edges[i].id != i;
      wrong[t] += edges.size() != 200000;
    }
    for (int t = 0; t < threads; ++t) {
      EXPECT_EQ(lists[t], lists[0]);
      EXPECT_EQ(wrong[t], 0u) << "thread " << t;
    }
  }
}

} // namespace
