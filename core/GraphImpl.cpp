#include "GraphImpl.h"
#include "GraphIterators.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace vmr {

namespace {
// Graph ids are unique in the whole process, so that caches keyed by id never
// confuse graphs of different hierarchies.
std::atomic<unsigned int> nextGraphId{0};
const Adjacency noAdjacency;

void growTo(std::vector<unsigned int>& positions, unsigned int bound) {
  if (positions.size() < bound)
    positions.resize(bound, UINT_MAX);
}
} // namespace

Graph* newGraph() { return new GraphImpl(); }

GraphImpl::GraphImpl() : root(this), parent(this), id(nextGraphId++) {}

GraphImpl::GraphImpl(GraphImpl* parent)
    : root(parent->root), parent(parent), id(nextGraphId++) {}

GraphImpl::~GraphImpl() {
  for (Graph* sg : subGraphs)
    delete sg;
}

void GraphImpl::joinNodeFromRoot(node n) {
  if (parent != this)
    parent->joinNodeFromRoot(n);
  joinNode(n);
}

void GraphImpl::joinEdgeFromRoot(edge e) {
  if (parent != this)
    parent->joinEdgeFromRoot(e);
  joinEdge(e);
}

void GraphImpl::send(GraphEvent::GraphEventType type, node n) {
  if (hasListeners())
    sendEvent(GraphEvent(*this, type, n));
}

void GraphImpl::send(GraphEvent::GraphEventType type, edge e) {
  if (hasListeners())
    sendEvent(GraphEvent(*this, type, e));
}

node GraphImpl::createNode() {
  if (nextNodeId == UINT_MAX)
    throw std::length_error("vmr::Graph: the number of node ids is exhausted");
  return node(nextNodeId++);
}

edge GraphImpl::createEdge(node src, node tgt) {
  if (nextEdgeId == UINT_MAX)
    throw std::length_error("vmr::Graph: the number of edge ids is exhausted");
  edgeEnds.emplace_back(src, tgt);
  return edge(nextEdgeId++);
}

void GraphImpl::joinNode(node n) {
  growTo(nodePos, root->nextNodeId);
  nodePos[n.id] = static_cast<unsigned int>(_nodes.size());
  idsArePositions = idsArePositions && n.id == _nodes.size();
  _nodes.push_back(n);
  adj.emplace_back();
  send(GraphEvent::VMR_ADD_NODE, n);
}

void GraphImpl::joinEdge(edge e) {
  growTo(edgePos, root->nextEdgeId);
  edgePos[e.id] = static_cast<unsigned int>(_edges.size());
  _edges.push_back(e);
  const std::pair<node, node>& ends = root->edgeEnds[e.id];
  adj[position(ends.first)].push_back(ends.second, e);
  adj[position(ends.second)].push_back(ends.first, e);
  send(GraphEvent::VMR_ADD_EDGE, e);
}

node GraphImpl::addNode() {
  const node n = root->createNode();
  joinNodeFromRoot(n);
  return n;
}

std::vector<node> GraphImpl::addNodes(unsigned int nb) {
  std::vector<node> added;
  added.reserve(nb);
  for (unsigned int i = 0; i < nb; ++i)
    added.push_back(addNode());
  return added;
}

void GraphImpl::addNode(node n) {
  if (!root->contains(n))
    throw std::invalid_argument("vmr::Graph::addNode: the node is not an element of the root graph");
  if (contains(n))
    return;
  parent->addNode(n);
  joinNode(n);
}

edge GraphImpl::addEdge(node src, node tgt) {
  if (!contains(src) || !contains(tgt))
    throw std::invalid_argument("vmr::Graph::addEdge: an end is not an element of the graph");
  const edge e = root->createEdge(src, tgt);
  joinEdgeFromRoot(e);
  return e;
}

void GraphImpl::addEdge(edge e) {
  if (!root->contains(e))
    throw std::invalid_argument("vmr::Graph::addEdge: the edge is not an element of the root graph");
  if (contains(e))
    return;
  parent->addEdge(e);
  const std::pair<node, node>& ends = root->edgeEnds[e.id];
  addNode(ends.first);
  addNode(ends.second);
  joinEdge(e);
}

void GraphImpl::leaveEdges(const std::vector<edge>& leaving) {
  // Every event is sent while the whole graph is still intact.
  for (edge e : leaving)
    send(GraphEvent::VMR_DEL_EDGE, e);

  std::vector<node> touched;
  for (edge e : leaving) {
    edgePos[e.id] = UINT_MAX;
    touched.push_back(root->edgeEnds[e.id].first);
    touched.push_back(root->edgeEnds[e.id].second);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (node n : touched) {
    adj[nodePos[n.id]].removeIf([this](edge e) { return edgePos[e.id] == UINT_MAX; });
  }
  _edges.erase(std::remove_if(_edges.begin(), _edges.end(),
                              [this](edge e) { return edgePos[e.id] == UINT_MAX; }),
               _edges.end());
  for (unsigned int i = 0; i < _edges.size(); ++i)
    edgePos[_edges[i].id] = i;
}

void GraphImpl::leaveNode(node n) {
  send(GraphEvent::VMR_DEL_NODE, n);
  const unsigned int pos = nodePos[n.id];
  // Removing the last node shifts no other.
  idsArePositions = idsArePositions && pos + 1 == _nodes.size();
  _nodes.erase(_nodes.begin() + pos);
  adj.erase(adj.begin() + pos);
  nodePos[n.id] = UINT_MAX;
  for (unsigned int i = pos; i < _nodes.size(); ++i)
    nodePos[_nodes[i].id] = i;
}

void GraphImpl::delNode(node n) {
  if (!contains(n))
    return;
  for (Graph* sg : subGraphs)
    sg->delNode(n);
  std::vector<edge> incident;
  const Adjacency& entries = adj[nodePos[n.id]];
  for (unsigned int i = 0; i < entries.size(); ++i)
    // A self-loop's two entries follow each other.
    if (incident.empty() || incident.back() != entries.edges()[i])
      incident.push_back(entries.edges()[i]);
  if (!incident.empty())
    leaveEdges(incident);
  leaveNode(n);
}

void GraphImpl::delEdge(edge e) {
  if (!contains(e))
    return;
  for (Graph* sg : subGraphs)
    sg->delEdge(e);
  leaveEdges({e});
}

node GraphImpl::opposite(edge e, node n) const {
  const std::pair<node, node>& ends = root->edgeEnds[e.id];
  return ends.first == n ? ends.second : ends.first;
}

const Adjacency& GraphImpl::adjacency(node n) const {
  return contains(n) ? adj[position(n)] : noAdjacency;
}

unsigned int GraphImpl::deg(node n) const {
  return static_cast<unsigned int>(adjacency(n).size());
}

unsigned int GraphImpl::indeg(node n) const {
  unsigned int count = 0;
  for (DirectedAdjacency walk(*this, n, adjacency(n), false); !walk.atEnd(); walk.advance())
    ++count;
  return count;
}

unsigned int GraphImpl::outdeg(node n) const {
  unsigned int count = 0;
  for (DirectedAdjacency walk(*this, n, adjacency(n), true); !walk.atEnd(); walk.advance())
    ++count;
  return count;
}

Iterator<node>* GraphImpl::getNodes() const { return new ElementIterator<node>(_nodes); }
Iterator<edge>* GraphImpl::getEdges() const { return new ElementIterator<edge>(_edges); }

Iterator<node>* GraphImpl::getInOutNodes(node n) const {
  return new InOutNodesIterator(adjacency(n));
}
Iterator<node>* GraphImpl::getInNodes(node n) const {
  return new DirectedNodesIterator(*this, n, adjacency(n), false);
}
Iterator<node>* GraphImpl::getOutNodes(node n) const {
  return new DirectedNodesIterator(*this, n, adjacency(n), true);
}
Iterator<edge>* GraphImpl::getInOutEdges(node n) const {
  return new InOutEdgesIterator(adjacency(n));
}
Iterator<edge>* GraphImpl::getInEdges(node n) const {
  return new DirectedEdgesIterator(*this, n, adjacency(n), false);
}
Iterator<edge>* GraphImpl::getOutEdges(node n) const {
  return new DirectedEdgesIterator(*this, n, adjacency(n), true);
}

Graph* GraphImpl::addSubGraph() {
  GraphImpl* sg = new GraphImpl(this);
  subGraphs.push_back(sg);
  return sg;
}

void GraphImpl::delSubGraph(Graph* sg) {
  auto it = std::find(subGraphs.begin(), subGraphs.end(), sg);
  if (it == subGraphs.end())
    return;
  subGraphs.erase(it);
  delete sg;
}

bool GraphImpl::hasDescendantGraph(const Graph* sg) const {
  for (Graph* child : subGraphs)
    if (child == sg || child->hasDescendantGraph(sg))
      return true;
  return false;
}

Graph* GraphImpl::findDescendantGraph(unsigned int searched) const {
  for (Graph* child : subGraphs) {
    if (child->getId() == searched)
      return child;
    if (Graph* found = child->findDescendantGraph(searched))
      return found;
  }
  return nullptr;
}

} // namespace vmr
