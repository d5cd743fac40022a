// Iterators handed out by GraphImpl. They walk the graph's vectors in place:
// the graph must not change while one of them is in use.
#ifndef VEMORA_CORE_GRAPHITERATORS_H
#define VEMORA_CORE_GRAPHITERATORS_H

#include "GraphImpl.h"

#include <vemora/memorypool.h>

#include <vector>

namespace vmr {

// All elements of a vector, in order.
template <typename T> class ElementIterator : public Iterator<T> {
public:
  explicit ElementIterator(const std::vector<T> &elements) : elements(elements) {}
  T next() override { return elements[pos++]; }
  bool hasNext() override { return pos < elements.size(); }

private:
  const std::vector<T> &elements;
  size_t pos = 0;
};

// The ids 0 .. count - 1 in order, count read as the walk goes (as
// ElementIterator reads its vector's size): the edges of a graph that has
// not listed them.
template <typename T> class IdIterator : public Iterator<T> {
public:
  explicit IdIterator(const unsigned int &count) : count(count) {}
  T next() override { return T(pos++); }
  bool hasNext() override { return pos < count; }

private:
  const unsigned int &count;
  unsigned int pos = 0;
};

// The opposite end of every adjacency entry: the neighbour walk. Algorithms
// take one per node update, so it comes from the per-thread pool rather than
// the general heap.
class InOutNodesIterator : public Iterator<node>, public MemoryPool<InOutNodesIterator> {
public:
  explicit InOutNodesIterator(const Adjacency &adj)
      : cur(adj.opposites()), end(adj.opposites() + adj.size()) {}
  node next() override { return *cur++; }
  bool hasNext() override { return cur != end; }

private:
  const node *cur;
  const node *end;
};

// The edge of every adjacency entry.
class InOutEdgesIterator : public Iterator<edge> {
public:
  explicit InOutEdgesIterator(const Adjacency &adj)
      : cur(adj.edges()), end(adj.edges() + adj.size()) {}
  edge next() override { return *cur++; }
  bool hasNext() override { return cur != end; }

private:
  const edge *cur;
  const edge *end;
};

// The adjacency entries of n where n is the source (outgoing) or the target
// (incoming) end. A self-loop appears as two consecutive entries: the first
// is its outgoing entry, the second its incoming one.
class DirectedAdjacency {
public:
  DirectedAdjacency(const Graph &g, node n, const Adjacency &adj, bool outgoing)
      : g(g), n(n), adj(adj), outgoing(outgoing) {
    skip();
  }
  bool atEnd() const { return pos == adj.size(); }
  node currentOpposite() const { return adj.opposites()[pos]; }
  edge currentEdge() const { return adj.edges()[pos]; }
  void advance() {
    ++pos;
    skip();
  }

private:
  bool selected(size_t i) const {
    const edge e = adj.edges()[i];
    const std::pair<node, node> &ends = g.ends(e);
    if (ends.first != ends.second)
      return (ends.first == n) == outgoing;
    const bool second = i > 0 && adj.edges()[i - 1] == e;
    return second != outgoing;
  }
  void skip() {
    while (pos < adj.size() && !selected(pos))
      ++pos;
  }

  const Graph &g;
  node n;
  const Adjacency &adj;
  bool outgoing;
  size_t pos = 0;
};

class DirectedNodesIterator : public Iterator<node> {
public:
  DirectedNodesIterator(const Graph &g, node n, const Adjacency &adj, bool outgoing)
      : walk(g, n, adj, outgoing) {}
  node next() override {
    node result = walk.currentOpposite();
    walk.advance();
    return result;
  }
  bool hasNext() override { return !walk.atEnd(); }

private:
  DirectedAdjacency walk;
};

class DirectedEdgesIterator : public Iterator<edge> {
public:
  DirectedEdgesIterator(const Graph &g, node n, const Adjacency &adj, bool outgoing)
      : walk(g, n, adj, outgoing) {}
  edge next() override {
    edge result = walk.currentEdge();
    walk.advance();
    return result;
  }
  bool hasNext() override { return !walk.atEnd(); }

private:
  DirectedAdjacency walk;
};

} // namespace vmr

#endif
