// InstrumentedGraph: a graph that forwards every operation to a real one
// and lets a test watch and disturb what an algorithm asks of its host:
// - every operation, and every hasNext()/next() of an iterator it hands
//   out, counts as one host call; armed with failAt(k), the k-th call (from
//   1) and every later one throws InjectedFault, so a sweep over k reaches
//   every point of a run;
// - the iterators it hands out are counted while they live, so a test sees
//   whether an interrupted walk deleted them;
// - with a node id offset, the real graph's node i is shown as node
//   i + offset, which gives small graphs ids of 2^31 and above. Such a view
//   is read-only: operations that change the structure throw.
// ThrowingDoubleProperty makes writes to an output property host calls of
// the same graph, so the sweep reaches them too, and counts them per node.
#ifndef VEMORA_TESTS_INSTRUMENTED_GRAPH_H
#define VEMORA_TESTS_INSTRUMENTED_GRAPH_H

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <map>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace vmr_test {

struct InjectedFault : std::runtime_error {
  InjectedFault() : std::runtime_error("injected host failure") {}
};

class InstrumentedGraph : public vmr::Graph {
public:
  explicit InstrumentedGraph(vmr::Graph *real, unsigned int nodeIdOffset = 0)
      : real(real), offset(nodeIdOffset) {}

  void failAt(unsigned long long k) { failingCall = k; }
  void neverFail() { failingCall = 0; }
  unsigned long long calls() const { return nbCalls; }
  void resetCalls() { nbCalls = 0; }
  int liveIterators() const { return nbLiveIterators; }

  // One host call; throws once the armed call is reached.
  void tick() const {
    ++nbCalls;
    if (failingCall != 0 && nbCalls >= failingCall)
      throw InjectedFault();
  }

  vmr::node toShown(vmr::node n) const { return n.isValid() ? vmr::node(n.id + offset) : n; }
  vmr::node toReal(vmr::node n) const { return n.isValid() ? vmr::node(n.id - offset) : n; }

  vmr::node addNode() override { return tick(), writable()->addNode(); }
  std::vector<vmr::node> addNodes(unsigned int nb) override {
    return tick(), writable()->addNodes(nb);
  }
  void addNode(vmr::node n) override { tick(), writable()->addNode(n); }
  void addNodes(const std::vector<vmr::node> &nodes) override {
    tick(), writable()->addNodes(nodes);
  }
  vmr::edge addEdge(vmr::node s, vmr::node t) override { return tick(), writable()->addEdge(s, t); }
  void addEdges(const std::vector<std::pair<vmr::node, vmr::node>> &ends) override {
    tick(), writable()->addEdges(ends);
  }
  void addEdges(std::vector<std::pair<vmr::node, vmr::node>> &&ends) override {
    tick(), writable()->addEdges(std::move(ends));
  }
  void addEdge(vmr::edge e) override { tick(), writable()->addEdge(e); }
  void addEdges(const std::vector<vmr::edge> &edges) override {
    tick(), writable()->addEdges(edges);
  }
  void reserveNodes(unsigned int nb) override { tick(), writable()->reserveNodes(nb); }
  void reserveEdges(unsigned int nb) override { tick(), writable()->reserveEdges(nb); }
  void delNode(vmr::node n) override { tick(), writable()->delNode(n); }
  void delEdge(vmr::edge e) override { tick(), writable()->delEdge(e); }

  unsigned int numberOfNodes() const override { return tick(), real->numberOfNodes(); }
  unsigned int numberOfEdges() const override { return tick(), real->numberOfEdges(); }
  vmr::node source(vmr::edge e) const override { return tick(), toShown(real->source(e)); }
  vmr::node target(vmr::edge e) const override { return tick(), toShown(real->target(e)); }
  const std::pair<vmr::node, vmr::node> &ends(vmr::edge e) const override {
    tick();
    shownEnds = {toShown(real->source(e)), toShown(real->target(e))};
    return shownEnds;
  }
  vmr::node opposite(vmr::edge e, vmr::node n) const override {
    return tick(), toShown(real->opposite(e, toReal(n)));
  }
  unsigned int deg(vmr::node n) const override { return tick(), real->deg(toReal(n)); }
  unsigned int indeg(vmr::node n) const override { return tick(), real->indeg(toReal(n)); }
  unsigned int outdeg(vmr::node n) const override { return tick(), real->outdeg(toReal(n)); }
  bool contains(vmr::node n) const override {
    return tick(), n.isValid() && n.id >= offset && real->contains(toReal(n));
  }
  bool contains(vmr::edge e) const override { return tick(), real->contains(e); }
  unsigned int nodeIdBound() const override { return tick(), real->nodeIdBound() + offset; }
  unsigned int edgeIdBound() const override { return tick(), real->edgeIdBound(); }

  vmr::Iterator<vmr::node> *getNodes() const override {
    return tick(), watchNodes(real->getNodes());
  }
  vmr::Iterator<vmr::edge> *getEdges() const override { return tick(), watch(real->getEdges()); }
  vmr::Iterator<vmr::node> *getInNodes(vmr::node n) const override {
    return tick(), watchNodes(real->getInNodes(toReal(n)));
  }
  vmr::Iterator<vmr::node> *getOutNodes(vmr::node n) const override {
    return tick(), watchNodes(real->getOutNodes(toReal(n)));
  }
  vmr::Iterator<vmr::node> *getInOutNodes(vmr::node n) const override {
    return tick(), watchNodes(real->getInOutNodes(toReal(n)));
  }
  vmr::Iterator<vmr::edge> *getInEdges(vmr::node n) const override {
    return tick(), watch(real->getInEdges(toReal(n)));
  }
  vmr::Iterator<vmr::edge> *getOutEdges(vmr::node n) const override {
    return tick(), watch(real->getOutEdges(toReal(n)));
  }
  vmr::Iterator<vmr::edge> *getInOutEdges(vmr::node n) const override {
    return tick(), watch(real->getInOutEdges(toReal(n)));
  }

  const std::vector<vmr::node> &nodes() const override {
    tick();
    shownNodes.clear();
    for (vmr::node n : real->nodes())
      shownNodes.push_back(toShown(n));
    return shownNodes;
  }
  const std::vector<vmr::edge> &edges() const override { return tick(), real->edges(); }

  // The hierarchy is the real graph's: its graphs are not instrumented.
  vmr::Graph *addSubGraph() override { return tick(), writable()->addSubGraph(); }
  void delSubGraph(vmr::Graph *sg) override { tick(), writable()->delSubGraph(sg); }
  const std::vector<vmr::Graph *> &getSubGraphs() const override {
    return tick(), real->getSubGraphs();
  }
  vmr::Graph *getParentGraph() const override { return tick(), real->getParentGraph(); }
  vmr::Graph *getRoot() const override { return tick(), real->getRoot(); }
  unsigned int getId() const override { return tick(), real->getId(); }
  bool hasDescendantGraph(const vmr::Graph *sg) const override {
    return tick(), real->hasDescendantGraph(sg);
  }
  vmr::Graph *findDescendantGraph(unsigned int id) const override {
    return tick(), real->findDescendantGraph(id);
  }

private:
  template <typename T> class WatchedIterator : public vmr::Iterator<T> {
  public:
    WatchedIterator(const InstrumentedGraph &owner, vmr::Iterator<T> *inner, bool shiftNodes)
        : owner(owner), inner(inner), shiftNodes(shiftNodes) {
      ++owner.nbLiveIterators;
    }
    ~WatchedIterator() override {
      delete inner;
      --owner.nbLiveIterators;
    }
    T next() override {
      owner.tick();
      T element = inner->next();
      if constexpr (std::is_same<T, vmr::node>::value)
        return shiftNodes ? owner.toShown(element) : element;
      else
        return element;
    }
    bool hasNext() override { return owner.tick(), inner->hasNext(); }

  private:
    const InstrumentedGraph &owner;
    vmr::Iterator<T> *inner;
    bool shiftNodes;
  };

  vmr::Iterator<vmr::node> *watchNodes(vmr::Iterator<vmr::node> *it) const {
    return new WatchedIterator<vmr::node>(*this, it, true);
  }
  vmr::Iterator<vmr::edge> *watch(vmr::Iterator<vmr::edge> *it) const {
    return new WatchedIterator<vmr::edge>(*this, it, false);
  }
  vmr::Graph *writable() const {
    if (offset != 0)
      throw std::logic_error("a graph view with shifted node ids is read-only");
    return real;
  }

  vmr::Graph *real;
  unsigned int offset;
  unsigned long long failingCall = 0;
  mutable unsigned long long nbCalls = 0;
  mutable int nbLiveIterators = 0;
  mutable std::pair<vmr::node, vmr::node> shownEnds;
  mutable std::vector<vmr::node> shownNodes;
};

// An output measure whose node writes count, per node, and are host calls
// of graph (which may throw before the write). Edge writes are counted too.
class ThrowingDoubleProperty : public vmr::DoubleProperty {
public:
  ThrowingDoubleProperty(vmr::Graph *g, const InstrumentedGraph *host = nullptr)
      : vmr::DoubleProperty(g), host(host) {}
  void setNodeValue(const vmr::node n, double v) override {
    if (host != nullptr)
      host->tick();
    ++nodeWrites[n.id];
    vmr::DoubleProperty::setNodeValue(n, v);
  }
  void setEdgeValue(const vmr::edge e, double v) override {
    ++edgeWrites;
    vmr::DoubleProperty::setEdgeValue(e, v);
  }

  std::map<unsigned int, unsigned int> nodeWrites;
  unsigned int edgeWrites = 0;

private:
  const InstrumentedGraph *host;
};

} // namespace vmr_test

#endif
