// Concurrent reads of the host graph: what "Parallel Label Propagation" does
// from every thread of its team. Many OpenMP threads walk the same graph and
// subgraph at once (node and edge vectors, membership, degrees, neighbour and
// edge iterators, ends, edge values of a property) and must see exactly what
// one thread sees. Neighbour iterators come from per-thread pools, so this
// also creates and deletes them on many threads at once. Run under
// ThreadSanitizer, a data race in these reads is reported.
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <omp.h>

#include <memory>
#include <random>
#include <vector>

using vmr::edge;
using vmr::Graph;
using vmr::node;

namespace {

// Everything a reader can learn of one node, as one list of numbers.
std::vector<double> look(const Graph &g, const vmr::DoubleProperty &weight, node n) {
  std::vector<double> seen = {double(g.contains(n)), double(g.deg(n))};
  {
    std::unique_ptr<vmr::Iterator<node>> it(g.getInOutNodes(n));
    while (it->hasNext())
      seen.push_back(it->next().id);
  }
  std::unique_ptr<vmr::Iterator<edge>> it(g.getInOutEdges(n));
  while (it->hasNext()) {
    const edge e = it->next();
    seen.push_back(e.id);
    seen.push_back(g.opposite(e, n).id);
    seen.push_back(g.source(e).id);
    seen.push_back(weight.getEdgeValue(e));
  }
  return seen;
}

void expectSameOnEveryThread(const Graph &g, const vmr::DoubleProperty &weight) {
  const std::vector<node> &nodes = g.nodes();
  std::vector<std::vector<double>> expected;
  for (node n : nodes)
    expected.push_back(look(g, weight, n));
  const int threads = 32;
  std::vector<unsigned int> mismatches(threads, 0);
#pragma omp parallel num_threads(threads)
  {
    // Each thread walks every node, from its own starting point, so that
    // all of them read the same parts of the graph at the same time.
    const int t = omp_get_thread_num();
    const std::size_t n = nodes.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (k + std::size_t(t) * 7919) % n;
      mismatches[t] += look(g, weight, nodes[i]) != expected[i];
    }
  }
  for (int t = 0; t < threads; ++t)
    EXPECT_EQ(mismatches[t], 0u) << "thread " << t;
}

TEST(GraphConcurrentRead, ManyThreadsSeeWhatOneThreadSees) {
  std::unique_ptr<Graph> g(vmr::newGraph());
  std::mt19937 random(3);
  std::vector<node> nodes = g->addNodes(5000);
  for (int i = 0; i < 30000; ++i)
    g->addEdge(nodes[random() % 5000], nodes[random() % 5000]);
  for (int i = 0; i < 500; ++i) {
    const node n = nodes[random() % 5000];
    g->addEdge(n, n);
  }
  vmr::DoubleProperty weight(g.get());
  for (edge e : g->edges())
    weight.setEdgeValue(e, double(random() % 100));
  expectSameOnEveryThread(*g, weight);

  Graph *sub = g->addSubGraph();
  for (unsigned int i = 0; i < 5000; i += 3)
    sub->addNode(nodes[i]);
  for (edge e : g->edges())
    if (sub->contains(g->source(e)) && sub->contains(g->target(e)))
      sub->addEdge(e);
  expectSameOnEveryThread(*sub, weight);
}

} // namespace
