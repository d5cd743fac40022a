// Graph element iterators of the property layer.
//
// - NodeIterator, EdgeIterator: abstract iterators over nodes or edges.
// - FactorNodeIterator, FactorEdgeIterator: abstract bases remembering the
//   parent graph of the graph they walk.
// - SGraphNodeIterator<VALUE_TYPE>, SGraphEdgeIterator<VALUE_TYPE>: walk all
//   nodes (edges) of a graph, in the graph's order, and yield those whose
//   value in a MutableContainer equals a given value (plain equality of the
//   value type: a NaN matches nothing, -0.0 matches 0.0; an element without
//   a value of its own matches the store's default). They look one match
//   ahead: construction already walks up to the first match, hasNext() is a
//   constant-time test and next() finds the following match. Once exhausted
//   next() returns the invalid element. Their storage comes from the
//   per-thread MemoryPool.
//
// Each iterator owns the graph iterator it wraps; the graph and the store
// must outlive it, and the store must not be written while it is in use. A
// null graph is walked as a graph without elements.
#ifndef VEMORA_GRAPHITERATOR_H
#define VEMORA_GRAPHITERATOR_H

#include <vemora/Edge.h>
#include <vemora/Graph.h>
#include <vemora/Iterator.h>
#include <vemora/MutableContainer.h>
#include <vemora/Node.h>
#include <vemora/StoredType.h>
#include <vemora/memorypool.h>

namespace vmr {

struct NodeIterator : public Iterator<node> {};

struct EdgeIterator : public Iterator<edge> {};

class FactorNodeIterator : public NodeIterator {
public:
  explicit FactorNodeIterator(const Graph *sG)
      : _parentGraph(sG != nullptr ? sG->getParentGraph() : nullptr) {}

protected:
  Graph *_parentGraph;
};

class FactorEdgeIterator : public EdgeIterator {
public:
  explicit FactorEdgeIterator(const Graph *sG)
      : _parentGraph(sG != nullptr ? sG->getParentGraph() : nullptr) {}

protected:
  Graph *_parentGraph;
};

// Final: the pool's slots have the size of this class exactly.
template <typename VALUE_TYPE>
class SGraphNodeIterator final : public FactorNodeIterator,
                                 public MemoryPool<SGraphNodeIterator<VALUE_TYPE>> {
public:
  SGraphNodeIterator(const Graph *sG, const MutableContainer<VALUE_TYPE> &filter,
                     typename StoredType<VALUE_TYPE>::ReturnedConstValue val)
      : FactorNodeIterator(sG), sg(sG), it(nullptr), curNode(), value(val), _filter(filter) {
    if (sg == nullptr)
      return;
    it = sg->getNodes();
    try {
      prepareNext();
    } catch (...) {
      delete it;
      throw;
    }
  }
  ~SGraphNodeIterator() override { delete it; }

  node next() override {
    const node kept = curNode;
    prepareNext();
    return kept;
  }
  bool hasNext() override { return curNode.isValid(); }

private:
  void prepareNext() {
    if (it != nullptr) {
      while (it->hasNext()) {
        curNode = it->next();
        if (StoredType<VALUE_TYPE>::equal(_filter.get(curNode.id), value))
          return;
      }
    }
    curNode = node();
  }

  const Graph *sg;
  Iterator<node> *it;
  node curNode;
  VALUE_TYPE value;
  const MutableContainer<VALUE_TYPE> &_filter;
};

template <typename VALUE_TYPE>
class SGraphEdgeIterator final : public FactorEdgeIterator,
                                 public MemoryPool<SGraphEdgeIterator<VALUE_TYPE>> {
public:
  SGraphEdgeIterator(const Graph *sG, const MutableContainer<VALUE_TYPE> &filter,
                     typename StoredType<VALUE_TYPE>::ReturnedConstValue val)
      : FactorEdgeIterator(sG), sg(sG), it(nullptr), curEdge(), value(val), _filter(filter) {
    if (sg == nullptr)
      return;
    it = sg->getEdges();
    try {
      prepareNext();
    } catch (...) {
      delete it;
      throw;
    }
  }
  ~SGraphEdgeIterator() override { delete it; }

  edge next() override {
    const edge kept = curEdge;
    prepareNext();
    return kept;
  }
  bool hasNext() override { return curEdge.isValid(); }

private:
  void prepareNext() {
    if (it != nullptr) {
      while (it->hasNext()) {
        curEdge = it->next();
        if (StoredType<VALUE_TYPE>::equal(_filter.get(curEdge.id), value))
          return;
      }
    }
    curEdge = edge();
  }

  const Graph *sg;
  Iterator<edge> *it;
  edge curEdge;
  VALUE_TYPE value;
  const MutableContainer<VALUE_TYPE> &_filter;
};

} // namespace vmr

#endif
