// How readers build the host graph through LoadedGraph: nodes created in
// bulk for the names read so far, edges kept by name index (also before
// their nodes exist) and added in one call. The result must be the graph the
// one-by-one calls would build: nodes in name order, edges in the order
// kept, every adjacency in edge order (a self-loop twice), whether or not
// the graph's ids coincide with the name indices. Each reader is checked the
// same way on a file with self-loops and repeated edges.
#include "graphio/gml/GmlReader.h"
#include "graphio/pajek/PajekReader.h"
#include "graphio/xml/GexfReader.h"
#include "graphio/xml/GraphmlReader.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using vmr::graphio::LoadedGraph;

namespace {

std::vector<unsigned int> walk(const vmr::Graph &g, vmr::node n) {
  std::unique_ptr<vmr::Iterator<vmr::node>> it(g.getInOutNodes(n));
  std::vector<unsigned int> ids;
  while (it->hasNext())
    ids.push_back(it->next().id);
  return ids;
}

// The neighbour sequence of every node of g, by name index, next to what
// the edges in the graph's edge order make of it.
void expectAdjacencyInEdgeOrder(const LoadedGraph &g) {
  for (unsigned int i = 0; i < g.nodeCount(); ++i) {
    const vmr::node n = g.nodeAt(i);
    std::vector<unsigned int> model;
    for (vmr::edge e : g.graph->edges()) {
      if (g.graph->source(e) == n)
        model.push_back(g.graph->target(e).id);
      if (g.graph->target(e) == n)
        model.push_back(g.graph->source(e).id);
    }
    EXPECT_EQ(walk(*g.graph, n), model) << "node " << g.name(i);
  }
}

// Names a, b, c, d; edges a-b, c-c, b-a, d-a, a-b (d and the last edges
// kept before their nodes are created).
void build(LoadedGraph &g) {
  g.names.insert("a");
  g.names.insert("b");
  g.createNodes();
  g.keepEdge(0, 1);
  g.names.insert("c");
  g.keepEdge(2, 2);
  g.createNodes();
  g.keepEdge(1, 0);
  g.names.insert("d");
  g.keepEdge(3, 0);
  g.keepEdge(0, 1);
  g.addKeptEdges();
}

TEST(LoadedGraph, BulkBuildingGivesTheOneByOneGraph) {
  LoadedGraph g;
  build(g);
  EXPECT_EQ(clitest::nodeNames(g), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(clitest::edgeNames(g), (std::vector<std::string>{"a-b", "c-c", "b-a", "d-a", "a-b"}));
  EXPECT_EQ(walk(*g.graph, g.nodeAt(0)), (std::vector<unsigned int>{1, 1, 3, 1}));
  EXPECT_EQ(walk(*g.graph, g.nodeAt(2)), (std::vector<unsigned int>{2, 2}));
  expectAdjacencyInEdgeOrder(g);
}

TEST(LoadedGraph, NodeIdsNeedNotBeNameIndices) {
  LoadedGraph g;
  g.graph->addNode(); // id 0 belongs to no name: name i is node i + 1
  build(g);
  EXPECT_EQ(g.nodeAt(0).id, 1u);
  EXPECT_EQ(g.indexOf(vmr::node(4)), 3u);
  EXPECT_EQ(clitest::edgeNames(g), (std::vector<std::string>{"a-b", "c-c", "b-a", "d-a", "a-b"}));
  EXPECT_EQ(walk(*g.graph, g.nodeAt(0)), (std::vector<unsigned int>{2, 2, 4, 2}));
  expectAdjacencyInEdgeOrder(g);
}

TEST(LoadedGraph, EveryReaderBuildsItsGraphInEdgeOrder) {
  const std::string gml = "graph [ node [ id 1 ] node [ id 2 ] node [ id 3 ]\n"
                          "edge [ source 1 target 2 ] edge [ source 3 target 3 ]\n"
                          "edge [ source 2 target 1 ] edge [ source 1 target 2 ] ]\n";
  const std::string graphml = "<graphml><graph edgedefault='undirected'>"
                              "<node id='1'/><node id='2'/><node id='3'/>"
                              "<edge source='1' target='2'/><edge source='3' target='3'/>"
                              "<edge source='2' target='1'/><edge source='1' target='2'/>"
                              "</graph></graphml>";
  const std::string gexf = "<gexf version='1.2'><graph><nodes>"
                           "<node id='1'/><node id='2'/><node id='3'/></nodes><edges>"
                           "<edge source='1' target='2'/><edge source='3' target='3'/>"
                           "<edge source='2' target='1'/><edge source='1' target='2'/>"
                           "</edges></graph></gexf>";
  const std::vector<std::pair<const char *, LoadedGraph>> read = [&] {
    std::vector<std::pair<const char *, LoadedGraph>> r;
    r.emplace_back("edge list", clitest::edgeList("1 2\n3 3\n2 1\n1 2\n"));
    r.emplace_back("GML", vmr::graphio::readGml(gml, "g.gml", nullptr));
    r.emplace_back("GraphML", vmr::graphio::readGraphml(graphml, "g.graphml", nullptr));
    r.emplace_back("GEXF", vmr::graphio::readGexf(gexf, "g.gexf", nullptr));
    r.emplace_back("Pajek", vmr::graphio::readPajek("*Vertices 3\n*Edges\n1 2\n3 3\n2 1\n1 2\n",
                                                    "g.net", nullptr));
    return r;
  }();
  for (const auto &[format, g] : read) {
    SCOPED_TRACE(format);
    EXPECT_EQ(clitest::edgeNames(g), (std::vector<std::string>{"1-2", "3-3", "2-1", "1-2"}));
    EXPECT_EQ(walk(*g.graph, g.nodeAt(0)), (std::vector<unsigned int>{1, 1, 1}));
    expectAdjacencyInEdgeOrder(g);
  }
}

} // namespace
