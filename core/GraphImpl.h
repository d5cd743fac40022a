// The host's graph: one class for root graphs and subgraphs.
//
// Layout: each graph keeps its own element vectors (in the order elements
// entered it), id-indexed position tables for constant-time membership, and
// for each of its nodes an Adjacency of (opposite end, edge) entries whose
// opposite ends are contiguous, so that a neighbour walk reads the neighbour
// ids one after the other without touching edge records. Edge ends live
// once, in the root. While a graph's nodes (edges) sit at the positions of
// their ids, as in a root graph before any deletion, it keeps no position
// table for them: the id is the position. A bulk addition of edges gives the
// adjacencies it fills one exactly sized block, laid out in node order.
// Its adjacency arrays can be read directly through vmr::AdjacencyView.
// While a graph's edges are the ids 0 .. numberOfEdges() - 1 in order, it
// lists them only when edges() is first asked for. Bytes per edge of a root
// graph built in bulk: 8 (ends) + 16 (two adjacency entries), plus 28 per
// node (node vector, adjacency); 4 more per edge once its edges are listed.
//
// Costs: additions are amortised O(1) per element and graph of the chain (a
// bulk addition of k edges to a graph of n nodes costs O(k + n) when k is at
// least n / 16, else O(k)); deleting a node costs O(number of nodes + number
// of edges) of each graph it leaves (the order-keeping vectors are
// compacted), deleting an edge O(number of edges + degree of its ends).
#ifndef VEMORA_CORE_GRAPHIMPL_H
#define VEMORA_CORE_GRAPHIMPL_H

#include "Adjacency.h"

#include <vemora/AdjacencyView.h>
#include <vemora/Graph.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace vmr {

class GraphImpl : public Graph, public AdjacencyView {
public:
  GraphImpl(); // a root graph
  ~GraphImpl() override;

  node addNode() override;
  std::vector<node> addNodes(unsigned int nb) override;
  void addNode(node n) override;
  void addNodes(const std::vector<node> &nodes) override;
  edge addEdge(node src, node tgt) override;
  void addEdges(const std::vector<std::pair<node, node>> &ends) override;
  void addEdges(std::vector<std::pair<node, node>> &&ends) override;
  void addEdge(edge e) override;
  void addEdges(const std::vector<edge> &edges) override;
  void reserveNodes(unsigned int nb) override;
  void reserveEdges(unsigned int nb) override;
  void delNode(node n) override;
  void delEdge(edge e) override;

  unsigned int numberOfNodes() const override { return static_cast<unsigned int>(_nodes.size()); }
  unsigned int numberOfEdges() const override { return edgeCount; }
  node source(edge e) const override { return ends(e).first; }
  node target(edge e) const override { return ends(e).second; }
  const std::pair<node, node> &ends(edge e) const override { return root->edgeEnds[e.id]; }
  node opposite(edge e, node n) const override;
  unsigned int deg(node n) const override;
  unsigned int indeg(node n) const override;
  unsigned int outdeg(node n) const override;
  bool contains(node n) const override {
    if (idsArePositions)
      return n.id < _nodes.size();
    return n.id < nodePos.size() && nodePos[n.id] != UINT_MAX;
  }
  bool contains(edge e) const override {
    if (edgeIdsArePositions)
      return e.id < edgeCount;
    return e.id < edgePos.size() && edgePos[e.id] != UINT_MAX;
  }
  unsigned int nodeIdBound() const override { return root->nextNodeId; }
  unsigned int edgeIdBound() const override { return root->nextEdgeId; }

  Iterator<node> *getNodes() const override;
  Iterator<edge> *getEdges() const override;
  Iterator<node> *getInNodes(node n) const override;
  Iterator<node> *getOutNodes(node n) const override;
  Iterator<node> *getInOutNodes(node n) const override;
  Iterator<edge> *getInEdges(node n) const override;
  Iterator<edge> *getOutEdges(node n) const override;
  Iterator<edge> *getInOutEdges(node n) const override;

  const std::vector<node> &nodes() const override { return _nodes; }
  // The adjacency arrays of the node at a position of nodes().
  Entries entries(unsigned int position) const override {
    const Adjacency &a = adj[position];
    return Entries{a.opposites(), a.edges(), a.size()};
  }
  const std::vector<edge> &edges() const override {
    if (!edgesListed.load(std::memory_order_acquire))
      listEdges();
    return _edges;
  }

  Graph *addSubGraph() override;
  void delSubGraph(Graph *sg) override;
  const std::vector<Graph *> &getSubGraphs() const override { return subGraphs; }
  Graph *getParentGraph() const override { return parent; }
  Graph *getRoot() const override { return root; }
  unsigned int getId() const override { return id; }
  bool hasDescendantGraph(const Graph *sg) const override;
  Graph *findDescendantGraph(unsigned int id) const override;

private:
  explicit GraphImpl(GraphImpl *parent); // a subgraph

  const Adjacency &adjacency(node n) const;
  // The position of a node of this graph in _nodes and adj.
  unsigned int position(node n) const { return idsArePositions ? n.id : nodePos[n.id]; }
  // Element creation in the root, before the elements join any graph.
  node createNode();
  edge createEdge(node src, node tgt);
  // The first of nb (ends.size()) new consecutive ids.
  node createNodes(unsigned int nb);
  edge createEdges(const std::vector<std::pair<node, node>> &ends);
  edge createEdges(std::vector<std::pair<node, node>> &&ends);
  // What both addEdges do: the checks, then bulk or element by element.
  template <typename ENDS> void addEdgesFrom(ENDS &&ends);
  // Joining and leaving this graph alone (no recursion), with the events.
  void joinNode(node n);
  void joinEdge(edge e);
  void leaveEdges(const std::vector<edge> &leaving);
  void leaveNode(node n);
  // Joins the root first, then each graph down to this one.
  void joinNodeFromRoot(node n);
  void joinEdgeFromRoot(edge e);
  // Bulk joins of the new elements first .. first + nb - 1 by the root first,
  // then each graph down to this one; no events (nobody listens).
  void joinNewNodesFromRoot(unsigned int first, unsigned int nb);
  void joinNewEdgesFromRoot(unsigned int first, unsigned int nb);
  // The adjacency entries of the edges first .. first + nb - 1, in order,
  // each adjacency given its room at once.
  void appendEntries(unsigned int first, unsigned int nb);
  // Additions of at least this many edges append their entries on several
  // threads (appendEntries), each into the adjacencies of its own range of
  // positions, whose room is already reserved.
  static constexpr unsigned int parallelAppendEdges = 1u << 16;
  void appendEntriesInParallel(unsigned int first, unsigned int nb, int threads);
  // The entries of edges first .. first+nb-1 whose ends sit at positions
  // [lo, hi), in edge order.
  void appendEntriesWithin(unsigned int first, unsigned int nb, std::size_t lo, std::size_t hi);
  // Whether this graph or an ancestor has a listener: bulk additions then go
  // element by element, so that every listener sees what the one-by-one
  // calls would show it.
  bool listenedUpToRoot() const;
  // Builds the position table of the nodes (edges) when ids stop being
  // positions.
  void keepNodePositions();
  void keepEdgePositions();
  // Fills _edges with the ids 0 .. edgeCount - 1 (safe from several
  // threads at once, as edges() is a read).
  void listEdges() const;
  void send(GraphEvent::GraphEventType type, node n);
  void send(GraphEvent::GraphEventType type, edge e);

  GraphImpl *root;
  GraphImpl *parent;
  unsigned int id;
  std::vector<Graph *> subGraphs;

  std::vector<node> _nodes;
  // _nodes[i].id == i at every position i, as in a root graph built by
  // addNode before any node left it: membership and position then need no
  // look-up in a table, one cache miss fewer per access on a large graph,
  // and no table at all.
  bool idsArePositions = true;
  // Only while !idsArePositions: id -> position in _nodes, UINT_MAX if absent.
  std::vector<unsigned int> nodePos;
  std::vector<Adjacency> adj; // by position in _nodes
  unsigned int edgeCount = 0;
  // The edges in order, once listed: until then, and while every edge sits
  // at its id's position, the edges are the ids 0 .. edgeCount - 1 and the
  // vector is empty (4 bytes per edge less on a graph that is only read
  // through its adjacencies). Listing is for good: later changes keep the
  // vector as they would have.
  mutable std::vector<edge> _edges;
  mutable std::atomic<bool> edgesListed{false};
  mutable std::mutex listing;
  // The same as for nodes, for edges.
  bool edgeIdsArePositions = true;
  std::vector<unsigned int> edgePos;

  // Root only.
  std::vector<std::pair<node, node>> edgeEnds;
  unsigned int nextNodeId = 0;
  unsigned int nextEdgeId = 0;
};

} // namespace vmr

#endif
