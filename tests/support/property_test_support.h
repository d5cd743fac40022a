// Helpers shared by the property layer tests:
// - drain / ids: read an owned iterator to its end;
// - VectorIterator: an iterator over given elements that reports its own
//   deletion, to check that wrappers own what they wrap;
// - PropertyRecorder: a listener of a property recording its notifications
//   and the value each element read when the notification arrived;
// - Kind<PROP, ELT>: uniform node-or-edge access to a property, so that one
//   typed suite runs over {double, bool} x {node, edge};
// - Spy<PROP>: a property whose virtual setters record that they were
//   called, to check that the property calls them through the vtable;
// - ForwardingGraph: a graph that forwards to a real one and can be told to
//   throw from the iterators of getNodes()/getEdges(), counting how far
//   they were read, or from contains().
#ifndef VEMORA_TESTS_PROPERTY_TEST_SUPPORT_H
#define VEMORA_TESTS_PROPERTY_TEST_SUPPORT_H

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vmr_test {

using vmr::edge;
using vmr::Graph;
using vmr::Iterator;
using vmr::node;

// Takes ownership at once, so the iterator is deleted even when next() throws partway, as
// ForwardingGraph's iterators can. It must not be null, because hasNext() is called on it without
// a check. Elements keep the iterator's order, and an exhausted iterator gives an empty vector.
template <typename T> std::vector<T> drain(Iterator<T> *it) {
  std::unique_ptr<Iterator<T>> owned(it);
  std::vector<T> result;
  while (owned->hasNext())
    result.push_back(owned->next());
  return result;
}

// Order and duplicates are kept, so a test that compares ids also checks the sequence and not just
// the set.
template <typename T> std::vector<unsigned int> ids(const std::vector<T> &elements) {
  std::vector<unsigned int> result;
  for (const T element : elements)
    result.push_back(element.id);
  return result;
}

template <typename T> class VectorIterator : public Iterator<T> {
public:
  // The flag behind deleted is optional and is never cleared here: the caller sets it to false
  // beforehand and keeps it alive longer than the iterator, whose destructor writes through it.
  explicit VectorIterator(std::vector<T> elements, bool *deleted = nullptr)
      : elements(std::move(elements)), deleted(deleted) {}
  ~VectorIterator() override {
    if (deleted != nullptr)
      *deleted = true;
  }
  // Does no bounds check, so call it only after hasNext() returned true. With two elements, pos
  // goes 0, 1, 2, and at 2 hasNext() turns false.
  T next() override { return elements[pos++]; }
  bool hasNext() override { return pos < elements.size(); }

private:
  std::vector<T> elements;
  size_t pos = 0;
  bool *deleted;
};

// Uniform access to the node or the edge side of a property.
template <typename PROP, typename ELT> struct Kind {
  typedef PROP Property;
  typedef ELT Elt;
  typedef typename PROP::RealType Value;
  // Drives the if constexpr branches below. They must stay constexpr: the branch not taken is then
  // never instantiated, whereas a plain if would also have to compile a node call with an edge
  // argument. An ELT other than node takes the edge side.
  static constexpr bool isNode = std::is_same<ELT, node>::value;
  static constexpr bool isDouble = std::is_same<Value, double>::value;

  // A value other than the type's default (0 / false).
  static Value one() { return Value(isDouble ? 2.5 : 1); }
  static Value zero() { return Value(); }

  // Passes on the reference that the graph returns, without a copy, so a test that changes the
  // graph while looping over the result should copy the list first.
  static const std::vector<ELT> &all(const Graph *g) {
    if constexpr (isNode)
      return g->nodes();
    else
      return g->edges();
  }
  static Value get(const PROP &p, ELT e) {
    if constexpr (isNode)
      return p.getNodeValue(e);
    else
      return p.getEdgeValue(e);
  }
  static void set(PROP &p, ELT e, Value v) {
    if constexpr (isNode)
      p.setNodeValue(e, v);
    else
      p.setEdgeValue(e, v);
  }
  static Value getDefault(const PROP &p) {
    if constexpr (isNode)
      return p.getNodeDefaultValue();
    else
      return p.getEdgeDefaultValue();
  }
  static void setAll(PROP &p, Value v) {
    if constexpr (isNode)
      p.setAllNodeValue(v);
    else
      p.setAllEdgeValue(v);
  }
  // Calls the two-argument overload, which Spy records separately: "setAllNodeValue on graph"
  // here, against "setAllNodeValue" for setAll().
  static void setAllOn(PROP &p, Value v, const Graph *g) {
    if constexpr (isNode)
      p.setAllNodeValue(v, g);
    else
      p.setAllEdgeValue(v, g);
  }
  // Reaches setValueToGraphNodes() or setValueToGraphEdges(), entry points distinct from the
  // setAll overloads that setAllOn() uses, so a typed suite can exercise both routes.
  static void setToGraph(PROP &p, Value v, const Graph *g) {
    if constexpr (isNode)
      p.setValueToGraphNodes(v, g);
    else
      p.setValueToGraphEdges(v, g);
  }
  static void setDefault(PROP &p, Value v) {
    if constexpr (isNode)
      p.setNodeDefaultValue(v);
    else
      p.setEdgeDefaultValue(v);
  }
  // Needs no branch on isNode, since overload resolution on ELT picks the node or the edge
  // version; copy() and compare() work the same way.
  static void erase(PROP &p, ELT e) { p.erase(e); }
  // The destination comes before the source. Both have type ELT, so swapped arguments would still
  // compile.
  static bool copy(PROP &p, ELT dst, ELT src, vmr::PropertyInterface *from, bool ifNotDefault) {
    return p.copy(dst, src, from, ifNotDefault);
  }
  static int compare(const PROP &p, ELT a, ELT b) { return p.compare(a, b); }
  // The raw iterator is handed on as received, in the form that drain() accepts and deletes.
  static Iterator<ELT> *equalTo(const PROP &p, Value v, const Graph *g) {
    if constexpr (isNode)
      return p.getNodesEqualTo(v, g);
    else
      return p.getEdgesEqualTo(v, g);
  }
  static Iterator<ELT> *nonDefault(const PROP &p, const Graph *g) {
    if constexpr (isNode)
      return p.getNonDefaultValuatedNodes(g);
    else
      return p.getNonDefaultValuatedEdges(g);
  }
  static unsigned int count(const PROP &p, const Graph *g) {
    if constexpr (isNode)
      return p.numberOfNonDefaultValuatedNodes(g);
    else
      return p.numberOfNonDefaultValuatedEdges(g);
  }
  // Passes the raw pointer through; nothing in Kind deletes a boxed value, whether it comes from
  // here or goes into setBoxed() or setAllBoxed().
  static vmr::DataMem *box(const PROP &p, ELT e) {
    if constexpr (isNode)
      return p.getNodeDataMemValue(e);
    else
      return p.getEdgeDataMemValue(e);
  }
  static vmr::DataMem *boxDefault(const PROP &p) {
    if constexpr (isNode)
      return p.getNodeDefaultDataMemValue();
    else
      return p.getEdgeDefaultDataMemValue();
  }
  static void setBoxed(PROP &p, ELT e, const vmr::DataMem *v) {
    if constexpr (isNode)
      p.setNodeDataMemValue(e, v);
    else
      p.setEdgeDataMemValue(e, v);
  }
  static void setAllBoxed(PROP &p, const vmr::DataMem *v) {
    if constexpr (isNode)
      p.setAllNodeDataMemValue(v);
    else
      p.setAllEdgeDataMemValue(v);
  }
  static std::string text(const PROP &p, ELT e) {
    if constexpr (isNode)
      return p.getNodeStringValue(e);
    else
      return p.getEdgeStringValue(e);
  }
  static std::string defaultText(const PROP &p) {
    if constexpr (isNode)
      return p.getNodeDefaultStringValue();
    else
      return p.getEdgeDefaultStringValue();
  }
  // The property's bool is returned unchanged, as in the other text setters and the read
  // functions, so a test can tell accepted input from refused input.
  static bool setText(PROP &p, ELT e, const std::string &t) {
    if constexpr (isNode)
      return p.setNodeStringValue(e, t);
    else
      return p.setEdgeStringValue(e, t);
  }
  static bool setDefaultText(PROP &p, const std::string &t) {
    if constexpr (isNode)
      return p.setNodeDefaultStringValue(t);
    else
      return p.setEdgeDefaultStringValue(t);
  }
  static bool setAllText(PROP &p, const std::string &t) {
    if constexpr (isNode)
      return p.setAllNodeStringValue(t);
    else
      return p.setAllEdgeStringValue(t);
  }
  static bool setAllTextOn(PROP &p, const std::string &t, const Graph *g) {
    if constexpr (isNode)
      return p.setAllNodeStringValue(t, g);
    else
      return p.setAllEdgeStringValue(t, g);
  }
  static bool setTextToGraph(PROP &p, const std::string &t, const Graph *g) {
    if constexpr (isNode)
      return p.setStringValueToGraphNodes(t, g);
    else
      return p.setStringValueToGraphEdges(t, g);
  }
  static unsigned int valueSize(const PROP &p) {
    if constexpr (isNode)
      return p.nodeValueSize();
    else
      return p.edgeValueSize();
  }
  static void write(const PROP &p, std::ostream &os, ELT e) {
    if constexpr (isNode)
      p.writeNodeValue(os, e);
    else
      p.writeEdgeValue(os, e);
  }
  static void writeDefault(const PROP &p, std::ostream &os) {
    if constexpr (isNode)
      p.writeNodeDefaultValue(os);
    else
      p.writeEdgeDefaultValue(os);
  }
  static bool read(PROP &p, std::istream &is, ELT e) {
    if constexpr (isNode)
      return p.readNodeValue(is, e);
    else
      return p.readEdgeValue(is, e);
  }
  static bool readDefault(PROP &p, std::istream &is) {
    if constexpr (isNode)
      return p.readNodeDefaultValue(is);
    else
      return p.readEdgeDefaultValue(is);
  }
};

// The four combinations a typed suite runs over. Their names match what KindNames::GetName()
// builds from isDouble and isNode.
typedef Kind<vmr::DoubleProperty, node> DoubleNodes;
typedef Kind<vmr::DoubleProperty, edge> DoubleEdges;
typedef Kind<vmr::BooleanProperty, node> BoolNodes;
typedef Kind<vmr::BooleanProperty, edge> BoolEdges;

// Names of the typed suites' instances: DoubleNodes, BoolEdges, ...
struct KindNames {
  // The int, the position in the type list, is ignored because the name follows from K: isDouble
  // false and isNode true give "BoolNodes". The first part is made a std::string because two C
  // strings cannot be joined with +.
  template <typename K> static std::string GetName(int) {
    return std::string(K::isDouble ? "Double" : "Bool") + (K::isNode ? "Nodes" : "Edges");
  }
};

// Records "BEFORE_SET_NODE_VALUE 3 =0" style lines: the notification, the
// element, and what that element read at that moment (for the set-all pair,
// the default read then).
template <typename PROP> class PropertyRecorder : public vmr::Observable {
public:
  // Listening starts here, so changes made to the property earlier leave no line in seen. The
  // property is held by reference and must be alive whenever an event arrives, because
  // treatEvent() reads values back from it.
  explicit PropertyRecorder(PROP &prop) : prop(prop) { prop.addListener(this); }

  // The value is read from the property during the notification, not taken from the event. This
  // lets a test see whether a BEFORE notice really came ahead of the write: setting node 3 from 0
  // to 2.5 should show =0 in the first line and =2.5 in the second.
  void treatEvent(const vmr::Event &ev) override {
    auto pev = dynamic_cast<const vmr::PropertyEvent *>(&ev);
    // A foreign event becomes a line of its own instead of being dropped, so a comparison of seen
    // with the expected lines fails. The null test must come first, as sender() is called through
    // pev.
    if (pev == nullptr || pev->sender() != &prop) {
      seen.push_back("unexpected event");
      return;
    }
    // Indexed directly by getType(), so the order must follow the numeric values of
    // PropertyEvent's types, which must lie in 0 to 7. The switch below goes by enumerator and
    // would not reveal a wrong order here.
    static const char *const names[] = {"BEFORE_SET_NODE_VALUE",     "AFTER_SET_NODE_VALUE",
                                        "BEFORE_SET_ALL_NODE_VALUE", "AFTER_SET_ALL_NODE_VALUE",
                                        "BEFORE_SET_EDGE_VALUE",     "AFTER_SET_EDGE_VALUE",
                                        "BEFORE_SET_ALL_EDGE_VALUE", "AFTER_SET_ALL_EDGE_VALUE"};
    std::string line = names[pev->getType()];
    switch (pev->getType()) {
    case vmr::PropertyEvent::VMR_BEFORE_SET_NODE_VALUE:
    case vmr::PropertyEvent::VMR_AFTER_SET_NODE_VALUE:
      line +=
          " " + std::to_string(pev->getNode().id) + " =" + prop.getNodeStringValue(pev->getNode());
      break;
    case vmr::PropertyEvent::VMR_BEFORE_SET_EDGE_VALUE:
    case vmr::PropertyEvent::VMR_AFTER_SET_EDGE_VALUE:
      line +=
          " " + std::to_string(pev->getEdge().id) + " =" + prop.getEdgeStringValue(pev->getEdge());
      break;
    // A set-all event concerns no single element, so the line has no id and shows the default
    // instead.
    case vmr::PropertyEvent::VMR_BEFORE_SET_ALL_NODE_VALUE:
    case vmr::PropertyEvent::VMR_AFTER_SET_ALL_NODE_VALUE:
      line += " =" + prop.getNodeDefaultStringValue();
      break;
    // Of the eight types named above, the two set-all-edge ones end up here.
    default:
      line += " =" + prop.getEdgeDefaultStringValue();
      break;
    }
    seen.push_back(line);
  }

  PROP &prop;
  // Lines in order of arrival. Nothing here empties the list, so a test clears it to look at one
  // step alone.
  std::vector<std::string> seen;
};

// A property whose virtual setters and hooks note each call before doing
// their work.
template <typename PROP> class Spy : public PROP {
public:
  typedef typename PROP::RealType Value;
  // The parameter type of operator= and clone_handler(); both must use exactly this type to
  // override the virtual functions of the base.
  typedef typename PROP::AbstractProperty Abstract;

  // While PROP's constructor runs, virtual calls do not yet reach Spy, so calls starts out empty
  // whatever that constructor does.
  explicit Spy(Graph *g, const std::string &n = "") : PROP(g, n) {}

  // Noting comes before the work, here and in the other overrides, so when one setter calls
  // another through the vtable the outer call is listed first. The PROP:: qualification is
  // essential: an unqualified call would dispatch back to this override and recurse without end.
  void setNodeValue(const node n, Value v) override {
    note("setNodeValue " + std::to_string(n.id));
    PROP::setNodeValue(n, v);
  }
  void setEdgeValue(const edge e, Value v) override {
    note("setEdgeValue " + std::to_string(e.id));
    PROP::setEdgeValue(e, v);
  }
  void setAllNodeValue(Value v) override {
    note("setAllNodeValue");
    PROP::setAllNodeValue(v);
  }
  void setAllNodeValue(Value v, const Graph *g) override {
    note("setAllNodeValue on graph");
    PROP::setAllNodeValue(v, g);
  }
  void setAllEdgeValue(Value v) override {
    note("setAllEdgeValue");
    PROP::setAllEdgeValue(v);
  }
  void setAllEdgeValue(Value v, const Graph *g) override {
    note("setAllEdgeValue on graph");
    PROP::setAllEdgeValue(v, g);
  }
  void setValueToGraphNodes(Value v, const Graph *g) override {
    note("setValueToGraphNodes");
    PROP::setValueToGraphNodes(v, g);
  }
  void setValueToGraphEdges(Value v, const Graph *g) override {
    note("setValueToGraphEdges");
    PROP::setValueToGraphEdges(v, g);
  }
  void setNodeDefaultValue(Value v) override {
    note("setNodeDefaultValue");
    PROP::setNodeDefaultValue(v);
  }
  void setEdgeDefaultValue(Value v) override {
    note("setEdgeDefaultValue");
    PROP::setEdgeDefaultValue(v);
  }
  bool setStringValueToGraphNodes(const std::string &t, const Graph *g) override {
    note("setStringValueToGraphNodes");
    return PROP::setStringValueToGraphNodes(t, g);
  }
  bool setStringValueToGraphEdges(const std::string &t, const Graph *g) override {
    note("setStringValueToGraphEdges");
    return PROP::setStringValueToGraphEdges(t, g);
  }
  // The default argument is repeated because default arguments are taken from the static type:
  // without it, a call on a Spy could not leave out g.
  Iterator<node> *getNonDefaultValuatedNodes(const Graph *g = nullptr) const override {
    note("getNonDefaultValuatedNodes");
    return PROP::getNonDefaultValuatedNodes(g);
  }
  Iterator<edge> *getNonDefaultValuatedEdges(const Graph *g = nullptr) const override {
    note("getNonDefaultValuatedEdges");
    return PROP::getNonDefaultValuatedEdges(g);
  }
  // Runs the assignment of Abstract, not of PROP. If that assignment calls the hook virtually,
  // "clone_handler" appears in calls after "operator=".
  Abstract &operator=(Abstract &prop) override {
    note("operator=");
    return Abstract::operator=(prop);
  }

  // Mutable because the const getters above are recorded too.
  mutable std::vector<std::string> calls;

protected:
  void clone_handler(Abstract &prop) override {
    note("clone_handler");
    PROP::clone_handler(prop);
  }

private:
  void note(const std::string &call) const { calls.push_back(call); }
};

// Forwards everything to a real graph. With throwOnIteration set,
// getNodes() / getEdges() hand out iterators that throw from next();
// lastIteratorRead counts the elements the last such iterator gave. With
// throwOnContains set, contains() throws.
class ForwardingGraph : public Graph {
public:
  // The real graph is not owned: no destructor deletes it, and it must outlive this wrapper.
  explicit ForwardingGraph(Graph *real) : real(real) {}

  node addNode() override { return real->addNode(); }
  std::vector<node> addNodes(unsigned int nb) override { return real->addNodes(nb); }
  void addNode(node n) override { real->addNode(n); }
  void addNodes(const std::vector<node> &nodes) override { real->addNodes(nodes); }
  edge addEdge(node s, node t) override { return real->addEdge(s, t); }
  void addEdges(const std::vector<std::pair<node, node>> &ends) override { real->addEdges(ends); }
  // The named parameter is an lvalue, so without std::move this would select the copying overload
  // of the real graph.
  void addEdges(std::vector<std::pair<node, node>> &&ends) override {
    real->addEdges(std::move(ends));
  }
  void addEdge(edge e) override { real->addEdge(e); }
  void addEdges(const std::vector<edge> &edges) override { real->addEdges(edges); }
  void reserveNodes(unsigned int nb) override { real->reserveNodes(nb); }
  void reserveEdges(unsigned int nb) override { real->reserveEdges(nb); }
  void delNode(node n) override { real->delNode(n); }
  void delEdge(edge e) override { real->delEdge(e); }
  unsigned int numberOfNodes() const override { return real->numberOfNodes(); }
  unsigned int numberOfEdges() const override { return real->numberOfEdges(); }
  node source(edge e) const override { return real->source(e); }
  node target(edge e) const override { return real->target(e); }
  const std::pair<node, node> &ends(edge e) const override { return real->ends(e); }
  node opposite(edge e, node n) const override { return real->opposite(e, n); }
  unsigned int deg(node n) const override { return real->deg(n); }
  unsigned int indeg(node n) const override { return real->indeg(n); }
  unsigned int outdeg(node n) const override { return real->outdeg(n); }
  // The comma operator runs the check first, so a refusal is thrown before the real graph is
  // asked.
  bool contains(node n) const override { return refuseIfAsked(), real->contains(n); }
  bool contains(edge e) const override { return refuseIfAsked(), real->contains(e); }
  unsigned int nodeIdBound() const override { return real->nodeIdBound(); }
  unsigned int edgeIdBound() const override { return real->edgeIdBound(); }
  // Just getNodes() and getEdges() are wrapped. The neighbour iterators and the nodes() and
  // edges() vectors below come straight from the real graph, so throwOnIteration has no effect on
  // code that reads those.
  Iterator<node> *getNodes() const override { return watch(real->getNodes()); }
  Iterator<edge> *getEdges() const override { return watch(real->getEdges()); }
  Iterator<node> *getInNodes(node n) const override { return real->getInNodes(n); }
  Iterator<node> *getOutNodes(node n) const override { return real->getOutNodes(n); }
  Iterator<node> *getInOutNodes(node n) const override { return real->getInOutNodes(n); }
  Iterator<edge> *getInEdges(node n) const override { return real->getInEdges(n); }
  Iterator<edge> *getOutEdges(node n) const override { return real->getOutEdges(n); }
  Iterator<edge> *getInOutEdges(node n) const override { return real->getInOutEdges(n); }
  const std::vector<node> &nodes() const override { return real->nodes(); }
  const std::vector<edge> &edges() const override { return real->edges(); }
  // Returns a graph of the real hierarchy, not a wrapped one. The same holds for getSubGraphs(),
  // getParentGraph(), getRoot() and findDescendantGraph(): code that moves on to such a graph
  // leaves the reach of the throw switches and counters.
  Graph *addSubGraph() override { return real->addSubGraph(); }
  void delSubGraph(Graph *sg) override { real->delSubGraph(sg); }
  const std::vector<Graph *> &getSubGraphs() const override { return real->getSubGraphs(); }
  Graph *getParentGraph() const override { return real->getParentGraph(); }
  Graph *getRoot() const override { return real->getRoot(); }
  unsigned int getId() const override { return real->getId(); }
  bool hasDescendantGraph(const Graph *sg) const override { return real->hasDescendantGraph(sg); }
  Graph *findDescendantGraph(unsigned int id) const override {
    return real->findDescendantGraph(id);
  }

  // Read at each next(), not when the iterator is made, so turning it on also affects iterators
  // already handed out.
  bool throwOnIteration = false;
  bool throwOnContains = false;
  // One counter shared by the watched iterators and reset whenever a new one is created, so it is
  // meaningful for one iterator at a time.
  mutable unsigned int lastIteratorRead = 0;
  // Goes up when a watched iterator is created and down when it is deleted. A value above 0 after
  // a caught exception means that an iterator was not freed.
  mutable unsigned int liveIterators = 0;

private:
  void refuseIfAsked() const {
    if (throwOnContains)
      throw std::runtime_error("membership refused");
  }

  template <typename T> class Watched : public Iterator<T> {
  public:
    Watched(const ForwardingGraph &g, Iterator<T> *inner) : g(g), inner(inner) {
      ++g.liveIterators;
      g.lastIteratorRead = 0;
    }
    // Owns the inner iterator, so deleting the wrapper frees both. The ForwardingGraph must still
    // exist then, as its counter is updated here.
    ~Watched() override {
      --g.liveIterators;
      delete inner;
    }
    // The refusal comes before the count and before the inner iterator moves. If three elements
    // were given and the switch is then turned on, lastIteratorRead stays 3.
    T next() override {
      if (g.throwOnIteration)
        throw std::runtime_error("iteration refused");
      ++g.lastIteratorRead;
      return inner->next();
    }
    // Unaffected by the switch, so a loop enters its body and fails at next(). Over an empty graph
    // the loop ends normally, with nothing thrown.
    bool hasNext() override { return inner->hasNext(); }

  private:
    const ForwardingGraph &g;
    Iterator<T> *inner;
  };

  // Const because the const getters call it, which is why the counters that Watched updates
  // through its const reference are mutable. The caller receives ownership of the wrapper.
  template <typename T> Iterator<T> *watch(Iterator<T> *inner) const {
    return new Watched<T>(*this, inner);
  }

  Graph *real;
};

} // namespace vmr_test

#endif
