// The host graph: element orders, adjacency orders, subgraph membership and
// the events each change sends.
#include <vemora/Graph.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vmr;

namespace {

// Takes ownership of the iterator and deletes it on return, so pass one fresh from a getter and
// don't touch it afterwards. An iterator with nothing to give yields an empty vector.
template <typename T> std::vector<T> drain(Iterator<T> *it) {
  std::unique_ptr<Iterator<T>> owned(it);
  std::vector<T> result;
  while (owned->hasNext())
    result.push_back(owned->next());
  return result;
}

std::vector<unsigned int> ids(const std::vector<node> &v) {
  std::vector<unsigned int> r;
  for (node n : v)
    r.push_back(n.id);
  return r;
}

std::vector<unsigned int> ids(const std::vector<edge> &v) {
  std::vector<unsigned int> r;
  for (edge e : v)
    r.push_back(e.id);
  return r;
}

// Records every graph event as "graphId:TYPE:element".
struct Recorder : public Observable {
  // Events in order of arrival. One recorder may listen to several graphs, and their events then
  // interleave in this single list, which is what lets a test check the order between graphs.
  std::vector<std::string> seen;
  void treatEvent(const Event &ev) override {
    auto gev = dynamic_cast<const GraphEvent *>(&ev);
    // A fatal assertion only leaves this function: the event goes unrecorded and the test is
    // marked failed, but the code that sent the event carries on.
    ASSERT_NE(gev, nullptr);
    // Indexed by the event type, so the order here must match the values of the GraphEvent
    // constants. The check below keeps a type of 4 or more from reading past the array.
    static const char *names[] = {"ADD_NODE", "DEL_NODE", "ADD_EDGE", "DEL_EDGE"};
    ASSERT_LT(gev->getType(), 4);
    const bool isNode =
        gev->getType() == GraphEvent::VMR_ADD_NODE || gev->getType() == GraphEvent::VMR_DEL_NODE;
    seen.push_back(std::to_string(gev->getGraph()->getId()) + ":" + names[gev->getType()] + ":" +
                   std::to_string(isNode ? gev->getNode().id : gev->getEdge().id));
  }
};

// Every test starts with its own empty root graph, which is why the tests can expect ids counted
// from 0.
class GraphTest : public ::testing::Test {
protected:
  std::unique_ptr<Graph> g{newGraph()};
};

} // namespace

TEST_F(GraphTest, NodeIdsFollowCreationOrderAndAreNeverReused) {
  std::vector<node> n = g->addNodes(4);
  EXPECT_EQ(ids(n), (std::vector<unsigned int>{0, 1, 2, 3}));
  g->delNode(n[1]);
  // Id 1 has just been freed, yet the new node gets 4. The remaining nodes keep their relative
  // order and the new one goes last.
  EXPECT_EQ(g->addNode().id, 4u);
  EXPECT_EQ(ids(drain(g->getNodes())), (std::vector<unsigned int>{0, 2, 3, 4}));
  EXPECT_EQ(ids(g->nodes()), (std::vector<unsigned int>{0, 2, 3, 4}));
  EXPECT_EQ(g->numberOfNodes(), 4u);
  // The bound is one past the highest id given, not the node count: ids 0, 2, 3, 4 make 4 nodes
  // but a bound of 5.
  EXPECT_EQ(g->nodeIdBound(), 5u);
  EXPECT_FALSE(g->contains(n[1]));
  EXPECT_FALSE(g->contains(node(99)));
}

TEST_F(GraphTest, AdjacencyOrderAndSelfLoops) {
  std::vector<node> n = g->addNodes(3);
  edge e0 = g->addEdge(n[0], n[1]);
  edge e1 = g->addEdge(n[2], n[0]);
  edge loop = g->addEdge(n[0], n[0]);
  edge e3 = g->addEdge(n[0], n[1]); // multi-edge
  // In edge order, e0 gives 1, e1 gives 2, the loop gives 0 twice and e3 gives 1 again. The loop
  // counts once as outgoing and once as incoming, so the degree is 3 + 2 = 5.
  EXPECT_EQ(ids(drain(g->getInOutNodes(n[0]))), (std::vector<unsigned int>{1, 2, 0, 0, 1}));
  EXPECT_EQ(ids(drain(g->getInOutEdges(n[0]))),
            (std::vector<unsigned int>{e0.id, e1.id, loop.id, loop.id, e3.id}));
  EXPECT_EQ(ids(drain(g->getOutNodes(n[0]))), (std::vector<unsigned int>{1, 0, 1}));
  EXPECT_EQ(ids(drain(g->getInNodes(n[0]))), (std::vector<unsigned int>{2, 0}));
  EXPECT_EQ(ids(drain(g->getOutEdges(n[0]))), (std::vector<unsigned int>{e0.id, loop.id, e3.id}));
  EXPECT_EQ(ids(drain(g->getInEdges(n[0]))), (std::vector<unsigned int>{e1.id, loop.id}));
  EXPECT_EQ(g->deg(n[0]), 5u);
  EXPECT_EQ(g->outdeg(n[0]), 3u);
  EXPECT_EQ(g->indeg(n[0]), 2u);
  EXPECT_EQ(g->source(e1), n[2]);
  EXPECT_EQ(g->target(e1), n[0]);
  EXPECT_EQ(g->opposite(e1, n[0]), n[2]);
  EXPECT_EQ(g->opposite(loop, n[0]), n[0]);
  EXPECT_EQ(ids(drain(g->getInOutNodes(n[1]))), (std::vector<unsigned int>{0, 0}));
}

TEST_F(GraphTest, DeletingANodeRemovesItsEdgesEverywhere) {
  std::vector<node> n = g->addNodes(4);
  g->addEdge(n[0], n[1]);
  edge keep = g->addEdge(n[2], n[3]);
  g->addEdge(n[1], n[1]);
  g->addEdge(n[3], n[1]);
  g->delNode(n[1]);
  // Three of the four edges touch node 1, one of them as a loop. Only the edge between nodes 2 and
  // 3 survives, and it keeps its id.
  EXPECT_EQ(ids(g->edges()), (std::vector<unsigned int>{keep.id}));
  EXPECT_TRUE(drain(g->getInOutNodes(n[0])).empty());
  EXPECT_EQ(ids(drain(g->getInOutNodes(n[3]))), (std::vector<unsigned int>{2}));
  EXPECT_EQ(g->numberOfEdges(), 1u);
  EXPECT_TRUE(drain(g->getInOutNodes(n[1])).empty()); // no longer an element
}

TEST_F(GraphTest, DeletingAnEdgeKeepsTheOrderOfTheRest) {
  std::vector<node> n = g->addNodes(2);
  edge a = g->addEdge(n[0], n[1]);
  edge b = g->addEdge(n[1], n[0]);
  edge c = g->addEdge(n[0], n[1]);
  g->delEdge(b);
  EXPECT_EQ(ids(g->edges()), (std::vector<unsigned int>{a.id, c.id}));
  EXPECT_EQ(ids(drain(g->getInOutEdges(n[1]))), (std::vector<unsigned int>{a.id, c.id}));
  EXPECT_FALSE(g->contains(b));
  EXPECT_TRUE(g->contains(c));
}

TEST_F(GraphTest, SubgraphMembershipFollowsTheHierarchy) {
  std::vector<node> n = g->addNodes(4);
  edge e01 = g->addEdge(n[0], n[1]);
  edge e12 = g->addEdge(n[1], n[2]);
  Graph *sub = g->addSubGraph();
  Graph *subsub = sub->addSubGraph();
  EXPECT_EQ(sub->getParentGraph(), g.get());
  // The root is its own parent, so code climbing the hierarchy must stop when a graph equals its
  // parent rather than wait for null.
  EXPECT_EQ(g->getParentGraph(), g.get());
  EXPECT_EQ(subsub->getRoot(), g.get());
  EXPECT_NE(sub->getId(), g->getId());
  EXPECT_NE(sub->getId(), subsub->getId());
  EXPECT_TRUE(g->hasDescendantGraph(subsub));
  EXPECT_FALSE(subsub->hasDescendantGraph(g.get()));
  // A graph is not its own descendant, and the search by id below likewise doesn't find the graph
  // it starts from.
  EXPECT_FALSE(g->hasDescendantGraph(g.get()));
  EXPECT_EQ(g->findDescendantGraph(subsub->getId()), subsub);
  EXPECT_EQ(g->findDescendantGraph(g->getId()), nullptr);

  // Adding to the deepest graph adds to every ancestor.
  subsub->addEdge(e12);
  // Both subgraphs were empty, so adding an existing edge also brought in its ends, nodes 1 and 2.
  EXPECT_TRUE(sub->contains(n[1]) && sub->contains(n[2]) && sub->contains(e12));
  EXPECT_EQ(ids(subsub->nodes()), (std::vector<unsigned int>{1, 2}));
  sub->addNode(n[0]);
  // Order of arrival in the subgraph, not id order: node 0 joined last.
  EXPECT_EQ(ids(sub->nodes()), (std::vector<unsigned int>{1, 2, 0}));
  // A subgraph's walks see only its own elements.
  EXPECT_EQ(ids(drain(sub->getInOutNodes(n[1]))), (std::vector<unsigned int>{2}));
  EXPECT_EQ(ids(drain(g->getInOutNodes(n[1]))), (std::vector<unsigned int>{0, 2}));
  // Both ends of e01 are in sub by now, but adding nodes doesn't bring along the edges between
  // them.
  EXPECT_FALSE(sub->contains(e01));

  // A new edge of a subgraph is created in the root.
  edge e20 = sub->addEdge(n[2], n[0]);
  EXPECT_TRUE(g->contains(e20));
  EXPECT_FALSE(subsub->contains(e20));

  // Deleting from an ancestor deletes from the descendants.
  g->delNode(n[2]);
  // The deletion in the root takes e12 and e20 with it, since both end at node 2, and leaves
  // subsub with node 1 alone.
  EXPECT_FALSE(subsub->contains(n[2]));
  EXPECT_FALSE(subsub->contains(e12));
  EXPECT_FALSE(sub->contains(e20));
  EXPECT_EQ(ids(subsub->nodes()), (std::vector<unsigned int>{1}));
  // Deleting from a subgraph leaves the root alone.
  sub->delNode(n[1]);
  EXPECT_TRUE(g->contains(n[1]));
  EXPECT_TRUE(g->contains(e01));
  EXPECT_FALSE(subsub->contains(n[1]));
}

TEST_F(GraphTest, RefusesElementsThatDoNotExist) {
  node a = g->addNode();
  Graph *sub = g->addSubGraph();
  // Creating an edge from two nodes requires both to be in the subgraph already, unlike adding an
  // existing edge, which brings its ends along.
  EXPECT_THROW(sub->addEdge(a, a), std::invalid_argument); // a is not in sub
  EXPECT_THROW(sub->addNode(node(7)), std::invalid_argument);
  EXPECT_THROW(sub->addEdge(edge(3)), std::invalid_argument);
  // The refused addEdge(a, a) must not leave a half-made edge behind in the root.
  EXPECT_EQ(g->numberOfEdges(), 0u);
}

TEST_F(GraphTest, EventsComeTopDownOnAdditionAndBottomUpOnDeletion) {
  node a = g->addNode();
  node b = g->addNode();
  Graph *sub = g->addSubGraph();
  sub->addNode(a);
  sub->addNode(b);
  Recorder rec;
  // Attached only after the setup, so the additions of a and b are not in the record.
  g->addListener(&rec);
  sub->addListener(&rec);
  const std::string r = std::to_string(g->getId()), s = std::to_string(sub->getId());

  node c = sub->addNode();
  edge e = sub->addEdge(a, c);
  edge loop = sub->addEdge(a, a);
  EXPECT_EQ(rec.seen,
            (std::vector<std::string>{r + ":ADD_NODE:2", s + ":ADD_NODE:2", r + ":ADD_EDGE:0",
                                      s + ":ADD_EDGE:0", r + ":ADD_EDGE:1", s + ":ADD_EDGE:1"}));
  rec.seen.clear();
  g->delNode(a);
  // The subgraph finishes first, edges before the node, and then the root does the same. The loop
  // is reported once per graph although it appears twice in the node's adjacency.
  EXPECT_EQ(rec.seen,
            (std::vector<std::string>{
                s + ":DEL_EDGE:" + std::to_string(e.id), s + ":DEL_EDGE:" + std::to_string(loop.id),
                s + ":DEL_NODE:0", r + ":DEL_EDGE:" + std::to_string(e.id),
                r + ":DEL_EDGE:" + std::to_string(loop.id), r + ":DEL_NODE:0"}));
  rec.seen.clear();
  g->addNodes(2);
  // A bulk addition still sends one event per node, and sub stays silent because the nodes join
  // the root only.
  EXPECT_EQ(rec.seen, (std::vector<std::string>{r + ":ADD_NODE:3", r + ":ADD_NODE:4"}));
}

// A deletion event arrives while the element is still there.
TEST_F(GraphTest, DeletionEventsSeeTheElementStillPresent) {
  struct Checker : public Observable {
    // Starts false, so the test also fails if no edge deletion event arrives at all.
    bool sawPresent = false;
    void treatEvent(const Event &ev) override {
      auto gev = static_cast<const GraphEvent &>(ev);
      if (gev.getType() == GraphEvent::VMR_DEL_EDGE)
        sawPresent =
            gev.getGraph()->contains(gev.getEdge()) && gev.getGraph()->numberOfEdges() == 1;
    }
  } checker;
  node a = g->addNode();
  edge e = g->addEdge(a, g->addNode());
  g->addListener(&checker);
  g->delEdge(e);
  EXPECT_TRUE(checker.sawPresent);
}

TEST_F(GraphTest, DeletingASubgraphForgetsItsListeners) {
  Graph *sub = g->addSubGraph();
  Graph *deeper = sub->addSubGraph();
  // Read beforehand, because deeper goes away together with sub and its pointer can't be used
  // after the deletion.
  const unsigned int deeperId = deeper->getId();
  Recorder rec;
  deeper->addListener(&rec);
  g->delSubGraph(sub);
  EXPECT_TRUE(g->getSubGraphs().empty());
  EXPECT_EQ(g->findDescendantGraph(deeperId), nullptr);
  g->addNode(); // nothing reaches the recorder, nothing dangles
  EXPECT_TRUE(rec.seen.empty());
}
