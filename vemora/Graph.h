// vmr::Graph: a root graph or a subgraph of one, observable for its events.
//
// Orders, fixed so that results are reproducible:
// - node ids are 0, 1, 2, ... in creation order (ids of deleted elements are
//   never reused) and getNodes()/nodes() yield a graph's nodes in the order
//   they entered it; the same for edges;
// - an edge is appended to its source's adjacency and then to its target's,
//   so a self-loop appears twice in its node's adjacency;
// - getInOutNodes(n) yields, for each adjacency entry of n in order, the
//   opposite end (a self-loop yields n itself twice); getInNodes/getOutNodes
//   are the entries where n is the target (source) end.
//
// Subgraphs: an element added to a subgraph is added to its ancestors too;
// an element deleted from a graph is deleted from its descendants too; a
// subgraph's iterators yield only its own elements and neighbours. The root is
// its own parent. Membership tests are constant time.
//
// Events (GraphEvent, delivered through Observable):
// - VMR_ADD_NODE / VMR_ADD_EDGE after the element is in the graph;
// - VMR_DEL_NODE / VMR_DEL_EDGE before the element goes, so its values and
//   ends still read; deleting a node first deletes its edges (one
//   VMR_DEL_EDGE each), then sends VMR_DEL_NODE;
// - an element added to (deleted from) a subgraph and its ancestors
//   (descendants) causes one event from each graph concerned: additions from
//   the top down, deletions from the bottom up;
// - the bulk additions (addNodes, addEdges) send exactly the events of their
//   one-by-one twins, one VMR_ADD_NODE / VMR_ADD_EDGE per element, in the
//   same order, each listener seeing the graph as it would then; they send
//   no VMR_ADD_NODES / VMR_ADD_EDGES.
//
// Bulk additions: each one gives the ids, element orders, adjacency orders,
// subgraph memberships and events of the loop of one-by-one calls it stands
// for, and is much cheaper when no graph from this one up to the root has a
// listener (the whole batch then joins each graph at once; the adjacencies
// get their room once, exactly sized when they start empty). Its arguments
// are checked first: when one is refused nothing has changed. Adding all the
// edges of a file in one call gives the most compact graph.
// Every operation is virtual so that a test can hand the property layer and
// the plug-in a graph that misbehaves.
#ifndef VEMORA_GRAPH_H
#define VEMORA_GRAPH_H

#include <vemora/Edge.h>
#include <vemora/Iterator.h>
#include <vemora/Node.h>
#include <vemora/Observable.h>

#include <utility>
#include <vector>

namespace vmr {

class Graph : public Observable {
public:
  ~Graph() override = default;

  // Structure
  virtual node addNode() = 0;
  // Creates nb nodes, as nb addNode() calls: their ids are consecutive.
  virtual std::vector<node> addNodes(unsigned int nb) = 0;
  // Adds an existing node of the root graph to this graph (and its ancestors).
  virtual void addNode(node n) = 0;
  // addNode(n) for each node in order (those already here are skipped).
  // Throws std::invalid_argument, having added nothing, when one is not an
  // element of the root graph.
  virtual void addNodes(const std::vector<node> &nodes) = 0;
  // Creates an edge; both ends must belong to this graph.
  virtual edge addEdge(node src, node tgt) = 0;
  // addEdge(src, tgt) for each pair in order: the new edges' ids are
  // consecutive, the first being edgeIdBound() before the call. Throws
  // std::invalid_argument, having added nothing, when an end is not an
  // element of this graph.
  virtual void addEdges(const std::vector<std::pair<node, node>> &ends) = 0;
  // The same, leaving the vector empty: a root graph that has created no
  // edge yet takes its storage over as its table of edge ends, so that a
  // reader's edges are never held twice.
  virtual void addEdges(std::vector<std::pair<node, node>> &&ends) = 0;
  // Adds an existing edge of the root graph, with its ends, to this graph
  // (and its ancestors).
  virtual void addEdge(edge e) = 0;
  // addEdge(e) for each edge in order (those already here are skipped).
  // Throws std::invalid_argument, having added nothing, when one is not an
  // element of the root graph.
  virtual void addEdges(const std::vector<edge> &edges) = 0;
  // Room for nb nodes (edges) in this graph in all, so that growing it to
  // that many reallocates none of its element tables; on the root graph also
  // the tables of all node (edge) ids. Adds nothing and sends no event.
  virtual void reserveNodes(unsigned int nb) = 0;
  virtual void reserveEdges(unsigned int nb) = 0;
  // Removes the node and its edges from this graph and its descendants; on the
  // root graph this destroys them.
  virtual void delNode(node n) = 0;
  virtual void delEdge(edge e) = 0;

  virtual unsigned int numberOfNodes() const = 0;
  virtual unsigned int numberOfEdges() const = 0;
  virtual node source(edge e) const = 0;
  virtual node target(edge e) const = 0;
  virtual const std::pair<node, node> &ends(edge e) const = 0;
  virtual node opposite(edge e, node n) const = 0;
  // Number of adjacency entries of n in this graph (a self-loop counts twice).
  virtual unsigned int deg(node n) const = 0;
  virtual unsigned int indeg(node n) const = 0;
  virtual unsigned int outdeg(node n) const = 0;
  virtual bool contains(node n) const = 0;
  virtual bool contains(edge e) const = 0;
  // Largest node (edge) id ever created in the whole hierarchy, plus one:
  // a bound for tables indexed by id.
  virtual unsigned int nodeIdBound() const = 0;
  virtual unsigned int edgeIdBound() const = 0;

  // Iterators: new objects owned by the caller.
  virtual Iterator<node> *getNodes() const = 0;
  virtual Iterator<edge> *getEdges() const = 0;
  virtual Iterator<node> *getInNodes(node n) const = 0;
  virtual Iterator<node> *getOutNodes(node n) const = 0;
  virtual Iterator<node> *getInOutNodes(node n) const = 0;
  virtual Iterator<edge> *getInEdges(node n) const = 0;
  virtual Iterator<edge> *getOutEdges(node n) const = 0;
  virtual Iterator<edge> *getInOutEdges(node n) const = 0;

  // Read-only vectors of all elements, in the order the iterators yield them.
  virtual const std::vector<node> &nodes() const = 0;
  virtual const std::vector<edge> &edges() const = 0;

  // Hierarchy
  virtual Graph *addSubGraph() = 0;
  // Destroys a direct subgraph and everything below it.
  virtual void delSubGraph(Graph *sg) = 0;
  virtual const std::vector<Graph *> &getSubGraphs() const = 0;
  virtual Graph *getParentGraph() const = 0;
  virtual Graph *getRoot() const = 0;
  virtual unsigned int getId() const = 0;
  // True when sg lies strictly below this graph.
  virtual bool hasDescendantGraph(const Graph *sg) const = 0;
  // The graph with this id strictly below this graph, or null.
  virtual Graph *findDescendantGraph(unsigned int id) const = 0;
};

// A new, empty root graph, owned by the caller; deleting it deletes its
// subgraphs.
Graph *newGraph();

class GraphEvent : public Event {
public:
  enum GraphEventType {
    VMR_ADD_NODE = 0,
    VMR_DEL_NODE,
    VMR_ADD_EDGE,
    VMR_DEL_EDGE,
    VMR_REVERSE_EDGE,
    VMR_BEFORE_SET_ENDS,
    VMR_AFTER_SET_ENDS,
    VMR_ADD_NODES,
    VMR_ADD_EDGES,
    VMR_BEFORE_ADD_DESCENDANTGRAPH,
    VMR_AFTER_ADD_DESCENDANTGRAPH,
    VMR_BEFORE_DEL_DESCENDANTGRAPH,
    VMR_AFTER_DEL_DESCENDANTGRAPH,
    VMR_BEFORE_ADD_SUBGRAPH,
    VMR_AFTER_ADD_SUBGRAPH,
    VMR_BEFORE_DEL_SUBGRAPH,
    VMR_AFTER_DEL_SUBGRAPH,
    VMR_ADD_LOCAL_PROPERTY,
    VMR_BEFORE_DEL_LOCAL_PROPERTY,
    VMR_AFTER_DEL_LOCAL_PROPERTY,
    VMR_ADD_INHERITED_PROPERTY,
    VMR_BEFORE_DEL_INHERITED_PROPERTY,
    VMR_AFTER_DEL_INHERITED_PROPERTY,
    VMR_BEFORE_RENAME_LOCAL_PROPERTY,
    VMR_AFTER_RENAME_LOCAL_PROPERTY,
    VMR_BEFORE_SET_ATTRIBUTE,
    VMR_AFTER_SET_ATTRIBUTE,
    VMR_REMOVE_ATTRIBUTE,
    VMR_BEFORE_ADD_LOCAL_PROPERTY,
    VMR_BEFORE_ADD_INHERITED_PROPERTY
  };

  GraphEvent(const Graph &g, GraphEventType type, node n) : Event(g), evtType(type), n(n) {}
  GraphEvent(const Graph &g, GraphEventType type, edge e) : Event(g), evtType(type), e(e) {}
  GraphEvent(const Graph &g, GraphEventType type) : Event(g), evtType(type) {}

  Graph *getGraph() const { return static_cast<Graph *>(sender()); }
  GraphEventType getType() const { return evtType; }
  node getNode() const { return n; }
  edge getEdge() const { return e; }

private:
  GraphEventType evtType;
  node n;
  edge e;
};

} // namespace vmr

#endif
