// Template bodies of vmr::AbstractProperty, and GraphEltIterator, the
// membership filter its graph-restricted listings use; included by
// AbstractProperty.h only.
#ifndef VEMORA_ABSTRACTPROPERTY_H
#error "include <vemora/AbstractProperty.h> instead"
#endif

#include <vemora/GraphIterator.h>
#include <vemora/Streams.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <typeinfo>
#include <vector>

// Yields the elements of the wrapped iterator that graph contains (all of
// them when graph is null), in the wrapped order; owns the wrapped iterator.
// It looks one element ahead: construction already finds the first one.
template <typename ELT_TYPE> class GraphEltIterator : public vmr::Iterator<ELT_TYPE> {
public:
  // Takes ownership of itN from the first moment, even when construction fails. The graph is only
  // borrowed and is asked again at each step, so it has to outlive the iterator.
  GraphEltIterator(const vmr::Graph *g, vmr::Iterator<ELT_TYPE> *itN)
      : it(itN), graph(g), curElt(ELT_TYPE()), _hasnext(false) {
    try {
      // The value returned here is the default-built curElt, not an element, and is dropped; the
      // call is made for its side effect of finding the first kept element.
      advance();
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the wrapped
      // iterator has to be deleted here.
      delete it;
      throw;
    }
  }
  ~GraphEltIterator() override { delete it; }

  // Call it only while hasNext() is true. Past the end it returns whatever curElt last held, which
  // may be an element the graph does not contain.
  ELT_TYPE next() override { return advance(); }
  bool hasNext() override { return _hasnext; }

private:
  // Returns the look-ahead and moves it to the next kept element.
  ELT_TYPE advance() {
    // With 4, 7, 9 wrapped and a graph holding 4 and 9, construction leaves 4 in curElt. The first
    // next() saves 4, skips 7, stops at 9 and returns 4; the second returns 9, finds nothing more
    // and leaves _hasnext false.
    const ELT_TYPE kept = curElt;
    // Cleared before the search, so that running out of wrapped elements leaves it false without a
    // separate test.
    _hasnext = false;
    while (it->hasNext()) {
      curElt = it->next();
      if (graph == nullptr || graph->contains(curElt)) {
        _hasnext = true;
        break;
      }
    }
    return kept;
  }

  vmr::Iterator<ELT_TYPE> *it;
  const vmr::Graph *graph;
  ELT_TYPE curElt;
  bool _hasnext;
};

namespace vmr {
namespace abstract_property_detail {

// The binary form of one value on a stream: the value's bytes, nothing
// around them.
template <typename T> struct BinaryValue {
  // nodeValueSize() and edgeValueSize() report this number, so it has to equal the count of bytes
  // that write() puts out and read() takes in.
  static const unsigned int size = sizeof(T);
  static void write(std::ostream &os, const T &v) {
    // Copies the object's memory as it stands, so this general form suits only types that can be
    // copied bytewise, and its bytes follow the host's own layout. A type that needs a fixed
    // layout gets a specialisation, as bool and double do below.
    os.write(reinterpret_cast<const char *>(&v), sizeof(T));
  }
  static bool read(std::istream &is, T &v) {
    // Reading goes into a local first, so that a stream ending in the middle of a value leaves v
    // as it was. A short read sets the stream's fail bit, which the test below catches.
    T read{};
    is.read(reinterpret_cast<char *>(&read), sizeof(T));
    if (is.fail())
      return false;
    v = read;
    return true;
  }
};

// One byte, 0 or 1. Any other byte is taken as true, as a C++ truth value
// would be, so a byte never yields a bool outside {false, true}.
template <> struct BinaryValue<bool> {
  // Fixed at 1 rather than sizeof(bool), whose value the language leaves to the implementation.
  static const unsigned int size = 1;
  static void write(std::ostream &os, const bool &v) { os.put(v ? '\1' : '\0'); }
  static bool read(std::istream &is, bool &v) {
    char byte = 0;
    is.read(&byte, 1);
    if (is.fail())
      return false;
    v = byte != 0;
    return true;
  }
};

// IEEE-754 binary64, least significant byte first, on every host.
template <> struct BinaryValue<double> {
  static const unsigned int size = 8;
  static void write(std::ostream &os, const double &v) {
    // The bits are moved with memcpy because reading a double through an integer pointer would
    // break the aliasing rules.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    // Shifting the integer gives the same order whatever the host's byte order. For 1.0 the bits
    // are 0x3ff0000000000000, so six zero bytes come first, then 0xf0, then 0x3f.
    for (int i = 0; i < 8; ++i)
      bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    os.write(bytes, 8);
  }
  static bool read(std::istream &is, double &v) {
    // Unsigned bytes matter here: a signed byte of 0x80 or more would be sign-extended when
    // widened and would set all the higher bits.
    unsigned char bytes[8] = {};
    is.read(reinterpret_cast<char *>(bytes), 8);
    if (is.fail())
      return false;
    std::uint64_t bits = 0;
    // Each byte is widened to 64 bits before the shift; left as an int, it could not be shifted by
    // 32 or more. The bytes 0xf0 and 0x3f at positions 6 and 7 land at bits 48 and 56 and give
    // back 1.0.
    for (int i = 0; i < 8; ++i)
      bits |= std::uint64_t(bytes[i]) << (8 * i);
    std::memcpy(&v, &bits, sizeof v);
    return true;
  }
};

// The source-level name of T ("vmr::DoubleType"), for messages.
template <typename T> std::string typeName() {
  // __cxa_demangle returns a malloc'ed buffer that the caller frees, hence the copy into result
  // before std::free. When it fails the mangled name is used instead, and freeing the null pointer
  // does nothing.
  int status = 0;
  char *demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
  std::string result = (status == 0 && demangled != nullptr) ? demangled : typeid(T).name();
  std::free(demangled);
  return result;
}

// Needs only < and == from T. It gives -1 for 2 and 5, 0 for 5 and 5, and 1 for 5 and 2; for
// booleans, false comes before true.
template <typename T> int compareValues(const T &v1, const T &v2) {
  if (v1 < v2)
    return -1;
  return v1 == v2 ? 0 : 1;
}

} // namespace abstract_property_detail

// Does nothing, so a calculator that keeps this body leaves the node's value as it is.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::MetaValueCalculator::computeMetaValue(
    AbstractProperty *, node, Graph *, Graph *) {}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::MetaValueCalculator::computeMetaValue(
    AbstractProperty *, edge, Iterator<edge> *, Graph *) {}

// The default is kept twice, in nodeDefaultValue or edgeDefaultValue and inside the store. The two
// have to agree from the start, since the listings of non-default elements hand the member to the
// store to compare with. A null sg is accepted; operator= can supply the graph later.
template <class Tnode, class Tedge, class Tprop>
AbstractProperty<Tnode, Tedge, Tprop>::AbstractProperty(Graph *sg, const std::string &n)
    : nodeDefaultValue(Tnode::defaultValue()), edgeDefaultValue(Tedge::defaultValue()) {
  this->graph = sg;
  this->name = n;
  nodeProperties.setAll(Tnode::defaultValue());
  edgeProperties.setAll(Tedge::defaultValue());
  this->metaValueCalculator = nullptr;
}

// ---- one element -------------------------------------------------------

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setNodeValue(const node n, NodeValue v) {
  // Listeners run synchronously inside both notify calls, so during the first one the store still
  // gives the old value and during the second one the new value. The other single-node writes that
  // must be notified go through this method for that reason.
  this->notifyBeforeSetNodeValue(n);
  nodeProperties.set(n.id, v);
  this->notifyAfterSetNodeValue(n);
}

// The edge counterpart of setNodeValue, with the same order of notification, write, notification.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setEdgeValue(const edge e, EdgeValue v) {
  this->notifyBeforeSetEdgeValue(e);
  edgeProperties.set(e.id, v);
  this->notifyAfterSetEdgeValue(e);
}

// Erasing is an ordinary write of the current default: listeners get the usual pair of events, and
// the node then reads the default like one that was never set.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::erase(const node n) {
  setNodeValue(n, nodeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::erase(const edge e) {
  setEdgeValue(e, edgeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::copy(const node destination, const node source,
                                                 PropertyInterface *property, bool ifNotDefault) {
  // The cast yields null both for a null property and for one of another type, and in either case
  // nothing is written or notified.
  AbstractProperty *tp = dynamic_cast<AbstractProperty *>(property);
  if (tp == nullptr)
    return false;
  bool notDefault;
  // The store gives the value and, through notDefault, whether it is the node's own or the default
  // of the source property. The value is held in a local, so it stays the same even when
  // destination and source lie in the same property.
  const NodeRealType value = tp->nodeProperties.get(source.id, notDefault);
  // Say the source property's default is 0 and the source node reads 0: with ifNotDefault set the
  // destination keeps its value and the result is false; without it, 0 is written to the
  // destination.
  if (ifNotDefault && !notDefault)
    return false;
  setNodeValue(destination, value);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::copy(const edge destination, const edge source,
                                                 PropertyInterface *property, bool ifNotDefault) {
  AbstractProperty *tp = dynamic_cast<AbstractProperty *>(property);
  if (tp == nullptr)
    return false;
  bool notDefault;
  // Works as the node version does, on the edge store: the flag tells an explicit value from the
  // source property's default.
  const EdgeRealType value = tp->edgeProperties.get(source.id, notDefault);
  if (ifNotDefault && !notDefault)
    return false;
  setEdgeValue(destination, value);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
int AbstractProperty<Tnode, Tedge, Tprop>::compare(const node n1, const node n2) const {
  // The template argument is spelled out so that both values are compared as NodeRealType,
  // whatever type getNodeValue returns them in.
  return abstract_property_detail::compareValues<NodeRealType>(getNodeValue(n1), getNodeValue(n2));
}

template <class Tnode, class Tedge, class Tprop>
int AbstractProperty<Tnode, Tedge, Tprop>::compare(const edge e1, const edge e2) const {
  return abstract_property_detail::compareValues<EdgeRealType>(getEdgeValue(e1), getEdgeValue(e2));
}

// ---- all elements and defaults -------------------------------------------

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setAllNodeValue(NodeValue v) {
  // One pair of events covers the whole change; no event is sent for single nodes. Between them
  // the member and the store's default move together, which keeps the two copies equal.
  this->notifyBeforeSetAllNodeValue();
  nodeDefaultValue = v;
  nodeProperties.setAll(v);
  this->notifyAfterSetAllNodeValue();
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setAllEdgeValue(EdgeValue v) {
  this->notifyBeforeSetAllEdgeValue();
  edgeDefaultValue = v;
  edgeProperties.setAll(v);
  this->notifyAfterSetAllEdgeValue();
}

// Despite the shared name, this differs from the one-argument form: it leaves the default alone
// and writes node by node, with a pair of events for each node of the graph.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setAllNodeValue(NodeValue v, const Graph *graph) {
  setValueToGraphNodes(v, graph);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setAllEdgeValue(EdgeValue v, const Graph *graph) {
  setValueToGraphEdges(v, graph);
}

// The store's default decides what every element without a value of its own
// reads, so the elements of the graph are sorted first: those reading the
// old default must now hold it explicitly, those holding v explicitly become
// default-valued. A property without a graph has no element to re-file.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setNodeDefaultValue(NodeValue v) {
  // With the default unchanged there is nothing to re-file, and the walk over the graph is saved.
  if (nodeDefaultValue == v)
    return;
  // Saved before the member is overwritten, because the nodes that read the old default get it
  // written back further down.
  const NodeRealType oldDefaultValue = nodeDefaultValue;
  std::vector<node> nodesOldDefaultToUpdate;
  std::vector<node> nodesDefaultToUpdate;
  if (this->graph != nullptr) {
    // Suppose the default is 0 and becomes 5, with nodes reading 0, 5 and 2. The first goes to the
    // old-default list and ends with an explicit 0, the second becomes default-valued, and the
    // third is in neither list and keeps its explicit 2.
    const std::vector<node> &nodes = this->graph->nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      const NodeRealType val = nodeProperties.get(nodes[i].id);
      if (val == oldDefaultValue)
        nodesOldDefaultToUpdate.push_back(nodes[i]);
      else if (val == v)
        nodesDefaultToUpdate.push_back(nodes[i]);
    }
  }
  // The writes from here on go straight to the store, so no listener hears of them: what the
  // graph's nodes read does not change, only how it is stored.
  nodeDefaultValue = v;
  nodeProperties.setDefault(v);
  // This has to come after setDefault. While 0 was still the store's default, writing 0 would not
  // have made it a value of the node's own.
  for (const node n : nodesOldDefaultToUpdate)
    nodeProperties.set(n.id, oldDefaultValue);
  for (const node n : nodesDefaultToUpdate)
    nodeProperties.set(n.id, v);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setEdgeDefaultValue(EdgeValue v) {
  // Edges are re-filed just as nodes are in setNodeDefaultValue, and again without any event.
  if (edgeDefaultValue == v)
    return;
  const EdgeRealType oldDefaultValue = edgeDefaultValue;
  std::vector<edge> edgesOldDefaultToUpdate;
  std::vector<edge> edgesDefaultToUpdate;
  if (this->graph != nullptr) {
    // Only the edges of the property's own graph are sorted. The store is not written during the
    // walk, so each edge is judged by what it read under the old default.
    const std::vector<edge> &edges = this->graph->edges();
    for (size_t i = 0; i < edges.size(); ++i) {
      const EdgeRealType val = edgeProperties.get(edges[i].id);
      if (val == oldDefaultValue)
        edgesOldDefaultToUpdate.push_back(edges[i]);
      else if (val == v)
        edgesDefaultToUpdate.push_back(edges[i]);
    }
  }
  edgeDefaultValue = v;
  edgeProperties.setDefault(v);
  // With the new default in place, the edges that read the old one get it back as an explicit
  // value, and those that held v explicitly are filed as default-valued.
  for (const edge e : edgesOldDefaultToUpdate)
    edgeProperties.set(e.id, oldDefaultValue);
  for (const edge e : edgesDefaultToUpdate)
    edgeProperties.set(e.id, v);
}

// ---- text forms ----------------------------------------------------------

template <class Tnode, class Tedge, class Tprop>
std::string AbstractProperty<Tnode, Tedge, Tprop>::getNodeStringValue(const node n) const {
  // Goes through getNodeValue, so a node without a value of its own gives the text of the default.
  return Tnode::toString(getNodeValue(n));
}

template <class Tnode, class Tedge, class Tprop>
std::string AbstractProperty<Tnode, Tedge, Tprop>::getEdgeStringValue(const edge e) const {
  return Tedge::toString(getEdgeValue(e));
}

template <class Tnode, class Tedge, class Tprop>
std::string AbstractProperty<Tnode, Tedge, Tprop>::getNodeDefaultStringValue() const {
  return Tnode::toString(nodeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
std::string AbstractProperty<Tnode, Tedge, Tprop>::getEdgeDefaultStringValue() const {
  return Tedge::toString(edgeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setNodeStringValue(const node inN,
                                                               const std::string &inV) {
  NodeRealType v{};
  // The text is parsed into a local before anything is touched, so a refused text changes no value
  // and sends no event. The other string setters below keep to the same order.
  if (!Tnode::fromString(v, inV))
    return false;
  setNodeValue(inN, v);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setEdgeStringValue(const edge inE,
                                                               const std::string &inV) {
  EdgeRealType v{};
  if (!Tedge::fromString(v, inV))
    return false;
  setEdgeValue(inE, v);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setNodeDefaultStringValue(const std::string &inV) {
  NodeRealType v{};
  if (!Tnode::fromString(v, inV))
    return false;
  // Changes the default only: the nodes of the property's graph go on reading what they read
  // before, unlike with setAllNodeStringValue, which gives them all the new value.
  setNodeDefaultValue(v);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setEdgeDefaultStringValue(const std::string &inV) {
  EdgeRealType v{};
  if (!Tedge::fromString(v, inV))
    return false;
  setEdgeDefaultValue(v);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setAllNodeStringValue(const std::string &inV) {
  NodeRealType v{};
  if (!Tnode::fromString(v, inV))
    return false;
  // Gives every node the parsed value and makes it the new default, under a single pair of events.
  setAllNodeValue(v);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setAllEdgeStringValue(const std::string &inV) {
  EdgeRealType v{};
  if (!Tedge::fromString(v, inV))
    return false;
  setAllEdgeValue(v);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setAllNodeStringValue(const std::string &inV,
                                                                  const Graph *graph) {
  return setStringValueToGraphNodes(inV, graph);
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setAllEdgeStringValue(const std::string &inV,
                                                                  const Graph *graph) {
  return setStringValueToGraphEdges(inV, graph);
}

// The result speaks of the text alone. A text that parses gives true even when
// setValueToGraphNodes finds the graph null or unrelated and writes nothing.
template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setStringValueToGraphNodes(const std::string &inV,
                                                                       const Graph *graph) {
  NodeRealType v{};
  if (!Tnode::fromString(v, inV))
    return false;
  setValueToGraphNodes(v, graph);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::setStringValueToGraphEdges(const std::string &inV,
                                                                       const Graph *graph) {
  EdgeRealType v{};
  if (!Tedge::fromString(v, inV))
    return false;
  setValueToGraphEdges(v, graph);
  return true;
}

// ---- boxed values --------------------------------------------------------

template <class Tnode, class Tedge, class Tprop>
DataMem *AbstractProperty<Tnode, Tedge, Tprop>::getNodeDefaultDataMemValue() const {
  // A new box is made on each call and handed over as a plain pointer, so the caller has to delete
  // it. The same holds for the other getters of this section.
  return new TypedValueContainer<NodeRealType>(nodeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
DataMem *AbstractProperty<Tnode, Tedge, Tprop>::getEdgeDefaultDataMemValue() const {
  return new TypedValueContainer<EdgeRealType>(edgeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
DataMem *AbstractProperty<Tnode, Tedge, Tprop>::getNodeDataMemValue(const node n) const {
  return new TypedValueContainer<NodeRealType>(getNodeValue(n));
}

template <class Tnode, class Tedge, class Tprop>
DataMem *AbstractProperty<Tnode, Tedge, Tprop>::getEdgeDataMemValue(const edge e) const {
  return new TypedValueContainer<EdgeRealType>(getEdgeValue(e));
}

template <class Tnode, class Tedge, class Tprop>
DataMem *AbstractProperty<Tnode, Tedge, Tprop>::getNonDefaultDataMemValue(const node n) const {
  bool notDefault;
  // The flag, not a comparison of values, decides between a box and null, so one lookup in the
  // store answers both questions.
  const NodeRealType value = nodeProperties.get(n.id, notDefault);
  return notDefault ? new TypedValueContainer<NodeRealType>(value) : nullptr;
}

template <class Tnode, class Tedge, class Tprop>
DataMem *AbstractProperty<Tnode, Tedge, Tprop>::getNonDefaultDataMemValue(const edge e) const {
  bool notDefault;
  const EdgeRealType value = edgeProperties.get(e.id, notDefault);
  return notDefault ? new TypedValueContainer<EdgeRealType>(value) : nullptr;
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setNodeDataMemValue(const node n, const DataMem *v) {
  // A null box, or one holding another type, is passed over silently: no value changes and no
  // event is sent. The box stays the caller's, as only its value is read.
  if (auto typed = dynamic_cast<const TypedValueContainer<NodeRealType> *>(v))
    setNodeValue(n, typed->value);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setEdgeDataMemValue(const edge e, const DataMem *v) {
  if (auto typed = dynamic_cast<const TypedValueContainer<EdgeRealType> *>(v))
    setEdgeValue(e, typed->value);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setAllNodeDataMemValue(const DataMem *v) {
  // A box of the right type changes the default as well, because it ends in the one-argument
  // setAllNodeValue.
  if (auto typed = dynamic_cast<const TypedValueContainer<NodeRealType> *>(v))
    setAllNodeValue(typed->value);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setAllEdgeDataMemValue(const DataMem *v) {
  if (auto typed = dynamic_cast<const TypedValueContainer<EdgeRealType> *>(v))
    setAllEdgeValue(typed->value);
}

// ---- graph-restricted views ----------------------------------------------
//
// Every object made on the way to a returned iterator is held by an owner
// until the next one has taken it, so that a failing allocation (or a host
// call failing inside a constructor) leaves nothing behind. In
// `new T(owner.release())` the storage is allocated before the argument is
// evaluated: when the allocation fails the owner still holds the object, and
// once the constructor runs, T owns it (GraphEltIterator and the graph
// walkers delete what they hold when their construction fails).

template <class Tnode, class Tedge, class Tprop>
Iterator<node> *AbstractProperty<Tnode, Tedge, Tprop>::getNodesEqualTo(NodeValue val,
                                                                       const Graph *sg) const {
  // A null graph stands for the property's own one, so the shortcut below applies to it too.
  if (sg == nullptr)
    sg = this->graph;
  if (sg == this->graph) {
    // Null when val is the default: default-valued nodes are not in the store.
    std::unique_ptr<Iterator<unsigned int>> ids(nodeProperties.findAll(val, true));
    // The store can list the matching nodes directly, without a walk over the graph. With default
    // 0, asking for 3 takes this way; asking for 0 gives null here and falls through to the walk.
    if (ids != nullptr)
      return new UINTIterator<node>(ids.release());
  }
  // Reached for another graph, or when val is the default. The nodes of sg are walked and each
  // one's stored value is tested against val.
  return new SGraphNodeIterator<NodeRealType>(sg, nodeProperties, val);
}

template <class Tnode, class Tedge, class Tprop>
Iterator<edge> *AbstractProperty<Tnode, Tedge, Tprop>::getEdgesEqualTo(EdgeValue val,
                                                                       const Graph *sg) const {
  if (sg == nullptr)
    sg = this->graph;
  // Same choice as for nodes: the store's own listing for the property's graph, and a walk over sg
  // when the listing is null or sg is a different graph.
  if (sg == this->graph) {
    std::unique_ptr<Iterator<unsigned int>> ids(edgeProperties.findAll(val, true));
    if (ids != nullptr)
      return new UINTIterator<edge>(ids.release());
  }
  return new SGraphEdgeIterator<EdgeRealType>(sg, edgeProperties, val);
}

// An unnamed (temporary) property may hold values for elements outside its
// graph, so its listings are always filtered.
template <class Tnode, class Tedge, class Tprop>
Iterator<node> *
AbstractProperty<Tnode, Tedge, Tprop>::getNonDefaultValuatedNodes(const Graph *g) const {
  // The second argument false asks for the ids whose value differs from the one given, where
  // getNodesEqualTo passes true for those equal to it.
  std::unique_ptr<Iterator<unsigned int>> ids(nodeProperties.findAll(nodeDefaultValue, false));
  std::unique_ptr<Iterator<node>> it(new UINTIterator<node>(ids.release()));
  if (this->name.empty())
    return new GraphEltIterator<node>(g == nullptr ? this->graph : g, it.release());
  // For a named property the store's listing already is the answer for its own graph; only a
  // different graph needs the membership filter.
  if (g == nullptr || g == this->graph)
    return it.release();
  return new GraphEltIterator<node>(g, it.release());
}

template <class Tnode, class Tedge, class Tprop>
Iterator<edge> *
AbstractProperty<Tnode, Tedge, Tprop>::getNonDefaultValuatedEdges(const Graph *g) const {
  std::unique_ptr<Iterator<unsigned int>> ids(edgeProperties.findAll(edgeDefaultValue, false));
  std::unique_ptr<Iterator<edge>> it(new UINTIterator<edge>(ids.release()));
  // This test has to come before the shortcut below, which would otherwise hand out an unfiltered
  // listing for an unnamed property.
  if (this->name.empty())
    return new GraphEltIterator<edge>(g == nullptr ? this->graph : g, it.release());
  if (g == nullptr || g == this->graph)
    return it.release();
  return new GraphEltIterator<edge>(g, it.release());
}

template <class Tnode, class Tedge, class Tprop>
unsigned int
AbstractProperty<Tnode, Tedge, Tprop>::numberOfNonDefaultValuatedNodes(const Graph *g) const {
  // Without a graph the store's own count is returned and nothing is listed.
  if (g == nullptr)
    return nodeProperties.numberOfNonDefaultValues();
  std::unique_ptr<Iterator<node>> it(getNonDefaultValuatedNodes(g));
  unsigned int count = 0;
  // The iterator offers no count, so it is walked to its end; next() is called just to move on,
  // and its element is dropped.
  for (; it->hasNext(); it->next())
    ++count;
  return count;
}

template <class Tnode, class Tedge, class Tprop>
unsigned int
AbstractProperty<Tnode, Tedge, Tprop>::numberOfNonDefaultValuatedEdges(const Graph *g) const {
  if (g == nullptr)
    return edgeProperties.numberOfNonDefaultValues();
  std::unique_ptr<Iterator<edge>> it(getNonDefaultValuatedEdges(g));
  unsigned int count = 0;
  for (; it->hasNext(); it->next())
    ++count;
  return count;
}

// The size is taken once; the bound is re-checked so that a listener that
// shrinks the graph during a notification cannot make the walk read past
// the vector.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setValueToGraphNodes(NodeValue v, const Graph *graph) {
  // The property holds values for its own graph, so only that graph or one of its descendants may
  // be written through here. Anything else, including a null on either side, is ignored without a
  // message.
  if (graph == nullptr || this->graph == nullptr ||
      (graph != this->graph && !this->graph->hasDescendantGraph(graph)))
    return;
  const std::vector<node> &nodes = graph->nodes();
  const size_t nbNodes = nodes.size();
  // If a listener cuts 5 nodes down to 3 while node 2 is written, the next test, 3 < 3, ends the
  // walk. If it adds nodes instead, the size taken before keeps them out.
  for (size_t i = 0; i < nbNodes && i < nodes.size(); ++i)
    setNodeValue(nodes[i], v);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setValueToGraphEdges(EdgeValue v, const Graph *graph) {
  if (graph == nullptr || this->graph == nullptr ||
      (graph != this->graph && !this->graph->hasDescendantGraph(graph)))
    return;
  // A reference to the graph's own vector, not a copy, so changes made by listeners show up in
  // edges.size() during the walk.
  const std::vector<edge> &edges = graph->edges();
  const size_t nbEdges = edges.size();
  for (size_t i = 0; i < nbEdges && i < edges.size(); ++i)
    setEdgeValue(edges[i], v);
}

// ---- whole-property assignment -------------------------------------------

template <class Tnode, class Tedge, class Tprop>
AbstractProperty<Tnode, Tedge, Tprop> &
AbstractProperty<Tnode, Tedge, Tprop>::operator=(AbstractProperty &prop) {
  // Without this test the setAllNodeValue below would wipe the very values that are then to be
  // listed and copied.
  if (this == &prop)
    return *this;
  // A property without a graph takes over the source's graph, and so ends up in the same-graph
  // branch with a full copy.
  if (this->graph == nullptr)
    this->graph = prop.getGraph();
  Graph *const propGraph = prop.getGraph();

  if (this->graph == propGraph) {
    // The defaults have to come first: setAll overwrites every node, so explicit values copied
    // before it would be lost. With default 0 and one node at 7 in prop, all nodes become 0 and
    // then that node is set to 7.
    setAllNodeValue(prop.getNodeDefaultValue());
    setAllEdgeValue(prop.getEdgeDefaultValue());
    // Only elements that differ from the default are visited, as the others were settled by the
    // set-all calls. The listing runs over prop's store while the writes go to this one.
    std::unique_ptr<Iterator<node>> itN(prop.getNonDefaultValuatedNodes(nullptr));
    while (itN->hasNext()) {
      const node n = itN->next();
      setNodeValue(n, prop.getNodeValue(n));
    }
    std::unique_ptr<Iterator<edge>> itE(prop.getNonDefaultValuatedEdges(nullptr));
    while (itE->hasNext()) {
      const edge e = itE->next();
      setEdgeValue(e, prop.getEdgeValue(e));
    }
  } else if (propGraph != nullptr) {
    // Only the elements both graphs hold are copied.
    const std::vector<node> &nodes = this->graph->nodes();
    // In this branch the defaults are not copied, and a node that the source's graph lacks keeps
    // the value it had here. The size is guarded against listeners as in setValueToGraphNodes.
    const size_t nbNodes = nodes.size();
    for (size_t i = 0; i < nbNodes && i < nodes.size(); ++i) {
      const node n = nodes[i];
      if (propGraph->contains(n))
        setNodeValue(n, prop.getNodeValue(n));
    }
    const std::vector<edge> &edges = this->graph->edges();
    const size_t nbEdges = edges.size();
    for (size_t i = 0; i < nbEdges && i < edges.size(); ++i) {
      const edge e = edges[i];
      // Membership is tested on the source's graph, while the edge list comes from this property's
      // graph, so what gets written is the intersection of the two.
      if (propGraph->contains(e))
        setEdgeValue(e, prop.getEdgeValue(e));
    }
  }
  // Called last, when the values are already in place, and also when the source has no graph and
  // none were copied. A self-assignment returns before reaching it.
  clone_handler(prop);
  return *this;
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::copy(PropertyInterface *property) {
  // A null property or one of another type leaves this one untouched, and the caller is not told.
  if (AbstractProperty *tp = dynamic_cast<AbstractProperty *>(property))
    *this = *tp;
}

// Called at the end of operator=; this body adds nothing to the copy.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::clone_handler(AbstractProperty &) {}

// ---- binary stream forms -------------------------------------------------

template <class Tnode, class Tedge, class Tprop>
unsigned int AbstractProperty<Tnode, Tedge, Tprop>::nodeValueSize() const {
  // Chosen from the value type: 1 for bool, 8 for double, sizeof for other types. It is the number
  // of bytes writeNodeValue puts out for one node.
  return abstract_property_detail::BinaryValue<NodeRealType>::size;
}

template <class Tnode, class Tedge, class Tprop>
unsigned int AbstractProperty<Tnode, Tedge, Tprop>::edgeValueSize() const {
  return abstract_property_detail::BinaryValue<EdgeRealType>::size;
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::writeNodeDefaultValue(std::ostream &oss) const {
  abstract_property_detail::BinaryValue<NodeRealType>::write(oss, nodeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::writeEdgeDefaultValue(std::ostream &oss) const {
  abstract_property_detail::BinaryValue<EdgeRealType>::write(oss, edgeDefaultValue);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::writeNodeValue(std::ostream &oss, node n) const {
  // Writes what the node reads, be it its own value or the default. The bytes do not say which,
  // nor which node they belong to, so the reader has to know both the order and the nodes.
  abstract_property_detail::BinaryValue<NodeRealType>::write(oss, getNodeValue(n));
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::writeEdgeValue(std::ostream &oss, edge e) const {
  abstract_property_detail::BinaryValue<EdgeRealType>::write(oss, getEdgeValue(e));
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::readNodeDefaultValue(std::istream &iss) {
  NodeRealType val{};
  if (!abstract_property_detail::BinaryValue<NodeRealType>::read(iss, val))
    return false;
  nodeDefaultValue = val;
  // Resets the whole store, so the default has to be read before the values of single nodes; read
  // after them, it would discard them. On a failed read this line is not reached and nothing
  // changes.
  nodeProperties.setAll(nodeDefaultValue);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::readEdgeDefaultValue(std::istream &iss) {
  EdgeRealType val{};
  // A short read returns false with both the default and the edge values as they were.
  if (!abstract_property_detail::BinaryValue<EdgeRealType>::read(iss, val))
    return false;
  edgeDefaultValue = val;
  edgeProperties.setAll(edgeDefaultValue);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::readNodeValue(std::istream &iss, node n) {
  NodeRealType val{};
  if (!abstract_property_detail::BinaryValue<NodeRealType>::read(iss, val))
    return false;
  // Writes to the store directly rather than through setNodeValue, which is what keeps stream
  // reads free of events.
  nodeProperties.set(n.id, val);
  return true;
}

template <class Tnode, class Tedge, class Tprop>
bool AbstractProperty<Tnode, Tedge, Tprop>::readEdgeValue(std::istream &iss, edge e) {
  EdgeRealType val{};
  if (!abstract_property_detail::BinaryValue<EdgeRealType>::read(iss, val))
    return false;
  // As with nodes, the value goes past the listeners, and only after the whole of it has been
  // read.
  edgeProperties.set(e.id, val);
  return true;
}

// ---- meta values ---------------------------------------------------------

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::computeMetaValue(node n, Graph *sg, Graph *mg) {
  // The static_cast relies on the field having been filled by setMetaValueCalculator, which lets
  // in only null or a calculator of this property type. Storing one there by another way would
  // skip that check.
  if (this->metaValueCalculator != nullptr)
    static_cast<MetaValueCalculator *>(this->metaValueCalculator)
        ->computeMetaValue(this, n, sg, mg);
}

template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::computeMetaValue(edge e, Iterator<edge> *itE,
                                                             Graph *mg) {
  // Without a calculator the edge keeps its value. The iterator is just passed on; it is neither
  // advanced nor deleted here.
  if (this->metaValueCalculator != nullptr)
    static_cast<MetaValueCalculator *>(this->metaValueCalculator)
        ->computeMetaValue(this, e, itE, mg);
}

// A calculator of another property type would later be called through the
// wrong class: that is a programming error of the caller, reported once and
// fatal.
template <class Tnode, class Tedge, class Tprop>
void AbstractProperty<Tnode, Tedge, Tprop>::setMetaValueCalculator(
    PropertyInterface::MetaValueCalculator *mvCalc) {
  // Null is accepted and removes the calculator. Inside this class the plain name
  // MetaValueCalculator means the nested typed class, so the cast checks that mvCalc was made for
  // this very kind of property.
  if (mvCalc == nullptr || dynamic_cast<MetaValueCalculator *>(mvCalc) != nullptr) {
    this->metaValueCalculator = mvCalc;
    return;
  }
  using abstract_property_detail::typeName;
  // The message spells out the three template arguments, since the same code serves every property
  // type. The closing std::endl flushes it, which matters because std::abort need not flush open
  // streams.
  warning() << "Warning : "
            << "void vmr::AbstractProperty<Tnode, Tedge, Tprop>::setMetaValueCalculator("
               "vmr::PropertyInterface::MetaValueCalculator*) [with Tnode = "
            << typeName<Tnode>() << "; Tedge = " << typeName<Tedge>()
            << "; Tprop = " << typeName<Tprop>() << "]"
            << " ... invalid conversion of "
            << typeid(PropertyInterface::MetaValueCalculator *).name() << "into "
            << typeid(MetaValueCalculator *).name() << std::endl;
  // Ends the process at once, without running destructors, so no caller ever sees this method
  // return after a refused calculator.
  std::abort();
}

} // namespace vmr
