/*
 * Implements a graph and its tree of subgraphs. The root, which is its own parent, hands out the
 * ids and keeps the ends of the edges, indexed by edge id. A graph holds a subset of its parent's
 * elements, so additions work from the root down and deletions from the deepest subgraph up. Nodes
 * and adjacencies sit in parallel vectors; while ids equal positions no position table is kept,
 * and the edge list is built only when needed. Bulk additions fall back to one element at a time
 * when the graph or an ancestor has listeners.
 */
#include "GraphImpl.h"
#include "GraphIterators.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace vmr {

namespace {
// Graph ids are unique in the whole process, so that caches keyed by id never
// confuse graphs of different hierarchies.
std::atomic<unsigned int> nextGraphId{0};
// adjacency() returns a reference to this for a node the graph does not hold, so that deg gives 0
// there instead of looking up a position that does not exist.
const Adjacency noAdjacency;

void growTo(std::vector<unsigned int> &positions, unsigned int bound) {
  if (positions.size() < bound)
    positions.resize(bound, UINT_MAX);
}

// Room for `more` elements at the end of v, growing geometrically as
// push_back would (exactly when v starts empty), so that many small bulk
// additions stay amortised O(1) per element.
template <typename T> void reserveMore(std::vector<T> &v, std::size_t more) {
  if (v.capacity() - v.size() >= more)
    return;
  v.reserve(std::max(v.size() + more, v.capacity() * 2));
}
} // namespace

Graph *newGraph() {
  return new GraphImpl();
}

GraphImpl::GraphImpl() : root(this), parent(this), id(nextGraphId++) {}

GraphImpl::GraphImpl(GraphImpl *parent) : root(parent->root), parent(parent), id(nextGraphId++) {}

GraphImpl::~GraphImpl() {
  for (Graph *sg : subGraphs)
    delete sg;
}

// The recursion climbs to the root before anything joins, so each ancestor holds the node before
// its child does. Presence is not tested: the id must be a new one.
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
  return createNodes(1);
}

edge GraphImpl::createEdge(node src, node tgt) {
  if (nextEdgeId == UINT_MAX)
    throw std::length_error("vmr::Graph: the number of edge ids is exhausted");
  // Edge ids index edgeEnds, so the ends go in first: if the vector fails to grow, no id has been
  // taken and the table still matches the ids.
  edgeEnds.emplace_back(src, tgt);
  return edge(nextEdgeId++);
}

// Takes nb consecutive ids and returns the first. With nextNodeId at UINT_MAX - 3, a request for 3
// gives ids up to UINT_MAX - 1 and a request for 4 throws.
node GraphImpl::createNodes(unsigned int nb) {
  // UINT_MAX itself is the invalid node.
  if (nb > UINT_MAX - nextNodeId)
    throw std::length_error("vmr::Graph: the number of node ids is exhausted");
  const node first(nextNodeId);
  nextNodeId += nb;
  return first;
}

edge GraphImpl::createEdges(const std::vector<std::pair<node, node>> &ends) {
  if (ends.size() > UINT_MAX - nextEdgeId)
    throw std::length_error("vmr::Graph: the number of edge ids is exhausted");
  edgeEnds.insert(edgeEnds.end(), ends.begin(), ends.end());
  const edge first(nextEdgeId);
  nextEdgeId += static_cast<unsigned int>(ends.size());
  return first;
}

// Takes over the caller's vector as the table when that is still empty, which saves copying the
// ends. The size is checked before the swap, so a refusal leaves the caller's vector as it was.
edge GraphImpl::createEdges(std::vector<std::pair<node, node>> &&ends) {
  if (!edgeEnds.empty())
    return createEdges(ends);
  if (ends.size() > UINT_MAX - nextEdgeId)
    throw std::length_error("vmr::Graph: the number of edge ids is exhausted");
  edgeEnds.swap(ends);
  ends.clear();
  const edge first(nextEdgeId);
  nextEdgeId += static_cast<unsigned int>(edgeEnds.size());
  return first;
}

// Switches from ids that equal positions to an explicit table, and must run before the change that
// breaks the equality. Ids the graph lacks read UINT_MAX.
void GraphImpl::keepNodePositions() {
  if (!idsArePositions)
    return;
  nodePos.assign(root->nextNodeId, UINT_MAX);
  for (unsigned int i = 0; i < _nodes.size(); ++i)
    nodePos[_nodes[i].id] = i;
  idsArePositions = false;
}

void GraphImpl::keepEdgePositions() {
  if (!edgeIdsArePositions)
    return;
  listEdges();
  edgePos.assign(root->nextEdgeId, UINT_MAX);
  for (unsigned int i = 0; i < _edges.size(); ++i)
    edgePos[_edges[i].id] = i;
  edgeIdsArePositions = false;
}

// Appends the node at position _nodes.size(). A subgraph whose first node is 5 needs the table at
// once, as 5 differs from 0, and gets nodePos[5] = 0; a root that receives 0, 1, 2 in order needs
// none.
void GraphImpl::joinNode(node n) {
  if (n.id != _nodes.size())
    keepNodePositions();
  if (!idsArePositions) {
    growTo(nodePos, root->nextNodeId);
    nodePos[n.id] = static_cast<unsigned int>(_nodes.size());
  }
  _nodes.push_back(n);
  adj.emplace_back();
  send(GraphEvent::VMR_ADD_NODE, n);
}

// Builds the list that edgeCount alone stood for: until then the edges are exactly the ids 0 to
// edgeCount - 1, in order. The lock lets several readers call this at once; a later one finds the
// flag set and leaves the list alone.
void GraphImpl::listEdges() const {
  std::lock_guard<std::mutex> lock(listing);
  if (edgesListed.load(std::memory_order_relaxed))
    return;
  _edges.reserve(edgeCount);
  for (unsigned int i = 0; i < edgeCount; ++i)
    _edges.push_back(edge(i));
  // Set once the list is complete: the release pairs with the acquire in getEdges, so a thread
  // that reads true there also sees the entries.
  edgesListed.store(true, std::memory_order_release);
}

void GraphImpl::joinEdge(edge e) {
  // This may build both the list and the table, so it comes before the two flags are tested below.
  if (e.id != edgeCount)
    keepEdgePositions();
  if (!edgeIdsArePositions) {
    growTo(edgePos, root->nextEdgeId);
    edgePos[e.id] = edgeCount;
  }
  if (edgesListed.load(std::memory_order_relaxed))
    _edges.push_back(e);
  ++edgeCount;
  // Both ends must already be in this graph, as their positions are looked up here. A self-loop
  // gets two entries in the same adjacency, one after the other, and so counts twice in deg.
  const std::pair<node, node> &ends = root->edgeEnds[e.id];
  adj[position(ends.first)].push_back(ends.second, e);
  adj[position(ends.second)].push_back(ends.first, e);
  send(GraphEvent::VMR_ADD_EDGE, e);
}

bool GraphImpl::listenedUpToRoot() const {
  for (const GraphImpl *g = this;; g = g->parent) {
    if (g->hasListeners())
      return true;
    if (g->parent == g)
      return false;
  }
}

// Adds the ids from first to first + nb - 1 at every level without sending events. With 5 nodes
// present and first = 7, node 7 gets position 5, so the table is needed; with first = 5 ids and
// positions still agree.
void GraphImpl::joinNewNodesFromRoot(unsigned int first, unsigned int nb) {
  if (parent != this)
    parent->joinNewNodesFromRoot(first, nb);
  const unsigned int start = static_cast<unsigned int>(_nodes.size());
  if (first != start)
    keepNodePositions();
  reserveMore(_nodes, nb);
  reserveMore(adj, nb);
  if (!idsArePositions)
    growTo(nodePos, root->nextNodeId);
  for (unsigned int i = 0; i < nb; ++i) {
    _nodes.push_back(node(first + i));
    if (!idsArePositions)
      nodePos[first + i] = start + i;
  }
  adj.resize(adj.size() + nb);
}

void GraphImpl::joinNewEdgesFromRoot(unsigned int first, unsigned int nb) {
  if (parent != this)
    parent->joinNewEdgesFromRoot(first, nb);
  const unsigned int start = edgeCount;
  if (first != start)
    keepEdgePositions();
  // Read only now, since keepEdgePositions sets the flag when it builds the list.
  const bool listed = edgesListed.load(std::memory_order_relaxed);
  if (listed)
    reserveMore(_edges, nb);
  if (!edgeIdsArePositions)
    growTo(edgePos, root->nextEdgeId);
  for (unsigned int i = 0; i < nb; ++i) {
    if (listed)
      _edges.push_back(edge(first + i));
    if (!edgeIdsArePositions)
      edgePos[first + i] = start + i;
  }
  edgeCount += nb;
  appendEntries(first, nb);
}

// Scans all nb edges but writes only to positions in [lo, hi). For the range 0 to 5, an edge
// between positions 3 and 8 gives one entry, at 3; the thread whose range holds 8 writes the
// other.
void GraphImpl::appendEntriesWithin(unsigned int first, unsigned int nb, std::size_t lo,
                                    std::size_t hi) {
  const std::pair<node, node> *ends = root->edgeEnds.data() + first;
  for (unsigned int i = 0; i < nb; ++i) {
    const edge e(first + i);
    const std::size_t s = position(ends[i].first), t = position(ends[i].second);
    if (s >= lo && s < hi)
      adj[s].push_back(ends[i].second, e);
    if (t >= lo && t < hi)
      adj[t].push_back(ends[i].first, e);
  }
}

void GraphImpl::appendEntriesInParallel(unsigned int first, unsigned int nb, int threads) {
  const std::size_t positions = adj.size();
#pragma omp parallel num_threads(threads)
  {
    const std::size_t t = std::size_t(omp_get_thread_num());
    // The ranges follow the size of the team that really runs, which may be below the number asked
    // for, so together they cover each position once. 10 positions over 4 threads split at 0, 2,
    // 5, 7 and 10.
    const std::size_t nt = std::size_t(omp_get_num_threads());
    appendEntriesWithin(first, nb, positions * t / nt, positions * (t + 1) / nt);
  }
}

void GraphImpl::appendEntries(unsigned int first, unsigned int nb) {
  const std::pair<node, node> *ends = root->edgeEnds.data() + first;
  auto append = [&] {
    for (unsigned int i = 0; i < nb; ++i) {
      const edge e(first + i);
      adj[position(ends[i].first)].push_back(ends[i].second, e);
      adj[position(ends[i].second)].push_back(ends[i].first, e);
    }
  };
  // A few edges on a large graph: counting per node would cost more than
  // growing the few adjacencies they reach.
  const std::size_t nbNodes = _nodes.size();
  if (std::size_t(nb) * 16 < nbNodes) {
    append();
    return;
  }
  // A large addition counts on several threads, in pieces that any thread
  // takes (a thread the machine does not run holds nobody up).
  const int threads = omp_get_max_threads();
  const bool parallel = threads > 1 && nb >= parallelAppendEdges;
  std::vector<unsigned int> extra(nbNodes, 0);
  if (parallel) {
    const long pieces = static_cast<long>((nb + parallelAppendEdges - 1) / parallelAppendEdges);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
    for (long piece = 0; piece < pieces; ++piece) {
      const unsigned int begin = static_cast<unsigned int>(piece) * parallelAppendEdges;
      const unsigned int end = std::min(nb, begin + parallelAppendEdges);
      for (unsigned int i = begin; i < end; ++i) {
        // Different pieces can hold edges of the same node, hence the atomic increments. For a
        // self-loop s and t are one counter, which rises by 2 to match its two entries.
        unsigned int &s = extra[position(ends[i].first)];
        unsigned int &t = extra[position(ends[i].second)];
#pragma omp atomic
        ++s;
#pragma omp atomic
        ++t;
      }
    }
  } else {
    for (unsigned int i = 0; i < nb; ++i) {
      ++extra[position(ends[i].first)];
      ++extra[position(ends[i].second)];
    }
  }
  // An adjacency that starts empty gets exactly its entries, in one block
  // shared with the others that start empty. One that grows gets a block of
  // its own, at least as large as push_back would make it: many additions
  // then stay amortised O(1) per entry, and the shared block of an earlier
  // addition is freed once all its adjacencies have moved out.
  std::size_t bytes = 0;
  for (std::size_t p = 0; p < nbNodes; ++p) {
    Adjacency &a = adj[p];
    // Zeroing extra[p] below marks an adjacency that already has room. One with 5 entries and a
    // capacity of 5 that needs 6 reserves 8, since 5 + 2 + 1 exceeds 6.
    const unsigned int needed = a.size() + extra[p];
    if (needed <= a.capacity())
      extra[p] = 0;
    else if (a.empty())
      bytes += AdjacencyBlock::regionBytes(needed);
    else
      a.reserve(std::max(needed, a.capacity() + a.capacity() / 2 + 1));
  }
  if (bytes != 0) {
    AdjacencyBlock *block = AdjacencyBlock::create(bytes);
    char *region = block->space();
    // Selects the same adjacencies that were summed into bytes: those with room have a zero count
    // and those that grew are not empty. Being empty, each needs exactly extra[p] entries.
    // moveInto counts it as a user of the block, which is freed with its last user.
    for (std::size_t p = 0; p < nbNodes; ++p)
      if (extra[p] != 0 && adj[p].empty()) {
        adj[p].moveInto(*block, region, extra[p]);
        region += AdjacencyBlock::regionBytes(extra[p]);
      }
  }
  // Every adjacency has room for its new entries now, so appending throws
  // nothing and touches only the adjacency appended to. A large addition is
  // appended by several threads, each over all the edges but into the
  // adjacencies of its own range of positions: every adjacency still gets
  // its entries in edge order, exactly as one thread gives them.
  if (parallel)
    appendEntriesInParallel(first, nb, threads);
  else
    append();
}

node GraphImpl::addNode() {
  const node n = root->createNode();
  joinNodeFromRoot(n);
  return n;
}

std::vector<node> GraphImpl::addNodes(unsigned int nb) {
  std::vector<node> added;
  if (nb == 0)
    return added;
  added.reserve(nb);
  // With listeners, each node joins every level and sends its events before the next is created.
  // The whole count is checked first, so one that is too large adds nothing.
  if (listenedUpToRoot()) {
    if (nb > UINT_MAX - root->nextNodeId)
      throw std::length_error("vmr::Graph: the number of node ids is exhausted");
    for (unsigned int i = 0; i < nb; ++i)
      added.push_back(addNode());
    return added;
  }
  const node first = root->createNodes(nb);
  joinNewNodesFromRoot(first.id, nb);
  for (unsigned int i = 0; i < nb; ++i)
    added.push_back(node(first.id + i));
  return added;
}

void GraphImpl::addNode(node n) {
  if (!root->contains(n))
    throw std::invalid_argument(
        "vmr::Graph::addNode: the node is not an element of the root graph");
  if (contains(n))
    return;
  // The climb ends at the latest at the root, where contains(n) holds by the first test.
  parent->addNode(n);
  joinNode(n);
}

void GraphImpl::addNodes(const std::vector<node> &nodes) {
  for (node n : nodes)
    if (!root->contains(n))
      throw std::invalid_argument(
          "vmr::Graph::addNodes: a node is not an element of the root graph");
  if (listenedUpToRoot()) {
    for (node n : nodes)
      addNode(n);
    return;
  }
  if (parent != this)
    parent->addNodes(nodes);
  reserveMore(_nodes, nodes.size());
  reserveMore(adj, nodes.size());
  for (node n : nodes)
    if (!contains(n))
      joinNode(n);
}

edge GraphImpl::addEdge(node src, node tgt) {
  if (!contains(src) || !contains(tgt))
    throw std::invalid_argument("vmr::Graph::addEdge: an end is not an element of the graph");
  const edge e = root->createEdge(src, tgt);
  joinEdgeFromRoot(e);
  return e;
}

// The ends and the number of ids are checked before anything changes, so a refused call adds no
// edge. The forward below picks the createEdges that copies the ends or the one that may take the
// vector over.
template <typename ENDS> void GraphImpl::addEdgesFrom(ENDS &&ends) {
  for (const std::pair<node, node> &e : ends)
    if (!contains(e.first) || !contains(e.second))
      throw std::invalid_argument("vmr::Graph::addEdges: an end is not an element of the graph");
  if (ends.size() > UINT_MAX - root->nextEdgeId)
    throw std::length_error("vmr::Graph: the number of edge ids is exhausted");
  if (ends.empty())
    return;
  if (listenedUpToRoot()) {
    for (const std::pair<node, node> &e : ends)
      addEdge(e.first, e.second);
    return;
  }
  // Read before the forward, which may leave ends empty.
  const unsigned int nb = static_cast<unsigned int>(ends.size());
  const edge first = root->createEdges(std::forward<ENDS>(ends));
  joinNewEdgesFromRoot(first.id, nb);
}

void GraphImpl::addEdges(const std::vector<std::pair<node, node>> &ends) {
  addEdgesFrom(ends);
}

void GraphImpl::addEdges(std::vector<std::pair<node, node>> &&ends) {
  addEdgesFrom(std::move(ends));
  ends.clear();
}

void GraphImpl::addEdge(edge e) {
  if (!root->contains(e))
    throw std::invalid_argument(
        "vmr::Graph::addEdge: the edge is not an element of the root graph");
  if (contains(e))
    return;
  // The order matters: the parent takes the edge and its ends first, then the ends join this
  // graph, and joinEdge comes last because it looks up the positions of both.
  parent->addEdge(e);
  const std::pair<node, node> &ends = root->edgeEnds[e.id];
  addNode(ends.first);
  addNode(ends.second);
  joinEdge(e);
}

void GraphImpl::addEdges(const std::vector<edge> &edges) {
  for (edge e : edges)
    if (!root->contains(e))
      throw std::invalid_argument(
          "vmr::Graph::addEdges: an edge is not an element of the root graph");
  if (listenedUpToRoot()) {
    for (edge e : edges)
      addEdge(e);
    return;
  }
  if (parent != this)
    parent->addEdges(edges);
  if (edgesListed.load(std::memory_order_relaxed))
    reserveMore(_edges, edges.size());
  for (edge e : edges) {
    if (contains(e))
      continue;
    const std::pair<node, node> &ends = root->edgeEnds[e.id];
    if (!contains(ends.first))
      joinNode(ends.first);
    if (!contains(ends.second))
      joinNode(ends.second);
    joinEdge(e);
  }
}

void GraphImpl::reserveNodes(unsigned int nb) {
  _nodes.reserve(nb);
  adj.reserve(nb);
}

void GraphImpl::reserveEdges(unsigned int nb) {
  if (edgesListed.load(std::memory_order_relaxed))
    _edges.reserve(nb);
  if (root == this && nb > edgeCount)
    // Ids of deleted edges keep their place in the table of ends.
    edgeEnds.reserve(std::size_t(nextEdgeId) + (nb - edgeCount));
}

// UINT_MAX in edgePos marks an edge as leaving, for the adjacencies and the list alike, so each is
// filtered in one pass however many edges leave. With edges 0 to 3 and 1 leaving, the table ends
// as 0, UINT_MAX, 1, 2 and edgeCount as 3.
void GraphImpl::leaveEdges(const std::vector<edge> &leaving) {
  // Every event is sent while the whole graph is still intact.
  for (edge e : leaving)
    send(GraphEvent::VMR_DEL_EDGE, e);

  // The leaving edges are marked in the position table.
  keepEdgePositions();
  std::vector<node> touched;
  for (edge e : leaving) {
    edgePos[e.id] = UINT_MAX;
    touched.push_back(root->edgeEnds[e.id].first);
    touched.push_back(root->edgeEnds[e.id].second);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (node n : touched) {
    adj[position(n)].removeIf([this](edge e) { return edgePos[e.id] == UINT_MAX; });
  }
  _edges.erase(std::remove_if(_edges.begin(), _edges.end(),
                              [this](edge e) { return edgePos[e.id] == UINT_MAX; }),
               _edges.end());
  edgeCount = static_cast<unsigned int>(_edges.size());
  for (unsigned int i = 0; i < _edges.size(); ++i)
    edgePos[_edges[i].id] = i;
}

void GraphImpl::leaveNode(node n) {
  send(GraphEvent::VMR_DEL_NODE, n);
  const unsigned int pos = position(n);
  // Removing the last node shifts no other.
  if (pos + 1 != _nodes.size())
    keepNodePositions();
  _nodes.erase(_nodes.begin() + pos);
  adj.erase(adj.begin() + pos);
  // Still true only if the last node left. When 4 leaves the nodes 0 to 4, the others keep ids
  // equal to positions; the next new node, 5, then meets a size of 4 and joinNode builds the
  // table.
  if (idsArePositions)
    return;
  nodePos[n.id] = UINT_MAX;
  for (unsigned int i = pos; i < _nodes.size(); ++i)
    nodePos[_nodes[i].id] = i;
}

void GraphImpl::delNode(node n) {
  if (!contains(n))
    return;
  // The subgraphs lose the node first, as they may hold only what this graph holds.
  for (Graph *sg : subGraphs)
    sg->delNode(n);
  // The edges are copied out because leaveEdges filters the adjacency read here, and they must
  // leave before the node, whose position leaveEdges still looks up.
  std::vector<edge> incident;
  const Adjacency &entries = adj[position(n)];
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
  for (Graph *sg : subGraphs)
    sg->delEdge(e);
  leaveEdges({e});
}

// n must be an end of e: any other node gets the first end. For a self-loop the result is n
// itself.
node GraphImpl::opposite(edge e, node n) const {
  const std::pair<node, node> &ends = root->edgeEnds[e.id];
  return ends.first == n ? ends.second : ends.first;
}

const Adjacency &GraphImpl::adjacency(node n) const {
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

Iterator<node> *GraphImpl::getNodes() const {
  return new ElementIterator<node>(_nodes);
}
Iterator<edge> *GraphImpl::getEdges() const {
  // Without a list the count is enough, as the edges are then the ids 0 to edgeCount - 1, so no
  // list is built here.
  if (!edgesListed.load(std::memory_order_acquire))
    return new IdIterator<edge>(edgeCount);
  return new ElementIterator<edge>(_edges);
}

Iterator<node> *GraphImpl::getInOutNodes(node n) const {
  return new InOutNodesIterator(adjacency(n));
}
Iterator<node> *GraphImpl::getInNodes(node n) const {
  return new DirectedNodesIterator(*this, n, adjacency(n), false);
}
Iterator<node> *GraphImpl::getOutNodes(node n) const {
  return new DirectedNodesIterator(*this, n, adjacency(n), true);
}
Iterator<edge> *GraphImpl::getInOutEdges(node n) const {
  return new InOutEdgesIterator(adjacency(n));
}
Iterator<edge> *GraphImpl::getInEdges(node n) const {
  return new DirectedEdgesIterator(*this, n, adjacency(n), false);
}
Iterator<edge> *GraphImpl::getOutEdges(node n) const {
  return new DirectedEdgesIterator(*this, n, adjacency(n), true);
}

Graph *GraphImpl::addSubGraph() {
  GraphImpl *sg = new GraphImpl(this);
  subGraphs.push_back(sg);
  return sg;
}

// Deletes a direct child together with its own subgraphs; a deeper descendant or null is left
// alone. The pointer leaves the list before the delete, so the destructor of this graph cannot
// meet it again.
void GraphImpl::delSubGraph(Graph *sg) {
  auto it = std::find(subGraphs.begin(), subGraphs.end(), sg);
  if (it == subGraphs.end())
    return;
  subGraphs.erase(it);
  delete sg;
}

bool GraphImpl::hasDescendantGraph(const Graph *sg) const {
  for (Graph *child : subGraphs)
    if (child == sg || child->hasDescendantGraph(sg))
      return true;
  return false;
}

// Searches depth first, testing a child before its own subgraphs. This graph itself is not a
// candidate, so its own id gives null.
Graph *GraphImpl::findDescendantGraph(unsigned int searched) const {
  for (Graph *child : subGraphs) {
    if (child->getId() == searched)
      return child;
    if (Graph *found = child->findDescendantGraph(searched))
      return found;
  }
  return nullptr;
}

} // namespace vmr
