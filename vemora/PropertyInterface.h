// vmr::PropertyInterface: the untyped interface of every property, and the
// change notifications it sends.
//
// Notification contract: every one-element write of a property is bracketed
// by notifyBeforeSet{Node,Edge}Value(element) and notifyAfterSet...(element),
// and every set-all by the set-all pair; each notification is delivered to the
// property's listeners as a PropertyEvent, synchronously (see Observable).
// Default changes and binary stream reads notify nothing. When nobody listens
// a notification costs one inline test.
#ifndef VEMORA_PROPERTYINTERFACE_H
#define VEMORA_PROPERTYINTERFACE_H

#include <vemora/DataSet.h>
#include <vemora/Edge.h>
#include <vemora/Iterator.h>
#include <vemora/Node.h>
#include <vemora/Observable.h>

#include <iosfwd>
#include <string>

namespace vmr {

// Lets code that does not know a property's value type read, write, copy, compare and stream its
// node and edge values, as text, as boxed DataMem objects or as bytes. PropertyInterface declares
// these operations as pure virtuals and itself keeps just the graph, the name and the calculator.
// A concrete property puts its notified writes between two protected notify calls, which build a
// PropertyEvent with the kind of change and the element and hand it to the listeners. The before
// call has to precede the write and the after call has to follow it, so that a listener can read
// the old value in one and the new value in the other.
class Graph;

// One change to a property, as its listeners see it. The type tells which accessor carries an
// element: getNode() for the single-node types, getEdge() for the single-edge types, and neither
// for the set-all types.
class PropertyEvent : public Event {
public:
  // Each before value is even and its after value is the next odd number: 0 and 1 for one node, 6
  // and 7 for all edges. Inserting a value in the middle renumbers those behind it.
  enum PropertyEventType {
    VMR_BEFORE_SET_NODE_VALUE = 0,
    VMR_AFTER_SET_NODE_VALUE,
    VMR_BEFORE_SET_ALL_NODE_VALUE,
    VMR_AFTER_SET_ALL_NODE_VALUE,
    VMR_BEFORE_SET_EDGE_VALUE,
    VMR_AFTER_SET_EDGE_VALUE,
    VMR_BEFORE_SET_ALL_EDGE_VALUE,
    VMR_AFTER_SET_ALL_EDGE_VALUE
  };
  // The element that does not apply stays a default-built node() or edge(). An edge event has to
  // pass node() explicitly to reach the last argument, as notifyBeforeSetEdgeValue does.
  PropertyEvent(const Observable &prop, PropertyEventType type, node n = node(), edge e = edge())
      : Event(prop), evtType(type), n(n), e(e) {}
  PropertyEventType getType() const { return evtType; }
  node getNode() const { return n; }
  edge getEdge() const { return e; }

private:
  PropertyEventType evtType;
  node n;
  edge e;
};

class PropertyInterface : public Observable {
public:
  // A calculator computes an element's value from other elements; it is
  // supplied by the host or a plug-in and never owned by the property.
  class MetaValueCalculator {
  public:
    // The virtual destructor makes the class polymorphic, which the dynamic_cast in
    // AbstractProperty::setMetaValueCalculator needs to check a calculator's real type.
    virtual ~MetaValueCalculator() = default;
  };

  PropertyInterface() = default;
  ~PropertyInterface() override = default;

  const std::string &getName() const { return name; }
  Graph *getGraph() const { return graph; }
  MetaValueCalculator *getMetaValueCalculator() const { return metaValueCalculator; }

  virtual void erase(const node n) = 0;
  virtual void erase(const edge e) = 0;
  // False means that nothing was copied. With ifNotDefault set, AbstractProperty skips a source
  // element that holds its property's default value; it also returns false when property is of
  // another type.
  virtual bool copy(const node destination, const node source, PropertyInterface *property,
                    bool ifNotDefault = false) = 0;
  virtual bool copy(const edge destination, const edge source, PropertyInterface *property,
                    bool ifNotDefault = false) = 0;
  virtual void copy(PropertyInterface *property) = 0;

  // Implemented by the concrete property classes.
  virtual const std::string &getTypename() const = 0;
  virtual PropertyInterface *clonePrototype(Graph *graph, const std::string &name) const = 0;

  virtual std::string getNodeStringValue(const node n) const = 0;
  virtual std::string getEdgeStringValue(const edge e) const = 0;
  virtual bool setNodeStringValue(const node n, const std::string &v) = 0;
  virtual bool setEdgeStringValue(const edge e, const std::string &v) = 0;
  virtual std::string getNodeDefaultStringValue() const = 0;
  virtual std::string getEdgeDefaultStringValue() const = 0;
  virtual bool setNodeDefaultStringValue(const std::string &v) = 0;
  virtual bool setAllNodeStringValue(const std::string &v) = 0;
  virtual bool setAllNodeStringValue(const std::string &v, const Graph *graph) = 0;
  virtual bool setStringValueToGraphNodes(const std::string &v, const Graph *graph) = 0;
  virtual bool setEdgeDefaultStringValue(const std::string &v) = 0;
  virtual bool setAllEdgeStringValue(const std::string &v) = 0;
  virtual bool setAllEdgeStringValue(const std::string &v, const Graph *graph) = 0;
  virtual bool setStringValueToGraphEdges(const std::string &v, const Graph *graph) = 0;

  virtual DataMem *getNodeDefaultDataMemValue() const = 0;
  virtual DataMem *getEdgeDefaultDataMemValue() const = 0;
  virtual void setAllNodeDataMemValue(const DataMem *v) = 0;
  virtual void setAllEdgeDataMemValue(const DataMem *v) = 0;
  virtual DataMem *getNodeDataMemValue(const node n) const = 0;
  virtual DataMem *getEdgeDataMemValue(const edge e) const = 0;
  // Unlike getNodeDataMemValue, this gives null in AbstractProperty when the element holds the
  // default value, so a caller must test the result before using it.
  virtual DataMem *getNonDefaultDataMemValue(const node n) const = 0;
  virtual DataMem *getNonDefaultDataMemValue(const edge e) const = 0;
  virtual void setNodeDataMemValue(const node n, const DataMem *v) = 0;
  virtual void setEdgeDataMemValue(const edge e, const DataMem *v) = 0;

  // In AbstractProperty a null g stands for the property's own graph, and the iterator returned is
  // a new object that the caller has to delete.
  virtual Iterator<node> *getNonDefaultValuatedNodes(const Graph *g = nullptr) const = 0;
  virtual unsigned int numberOfNonDefaultValuatedNodes(const Graph *g = nullptr) const = 0;
  virtual Iterator<edge> *getNonDefaultValuatedEdges(const Graph *g = nullptr) const = 0;
  virtual unsigned int numberOfNonDefaultValuatedEdges(const Graph *g = nullptr) const = 0;

  virtual unsigned int nodeValueSize() const = 0;
  virtual void writeNodeDefaultValue(std::ostream &os) const = 0;
  virtual void writeNodeValue(std::ostream &os, node n) const = 0;
  virtual bool readNodeDefaultValue(std::istream &is) = 0;
  virtual bool readNodeValue(std::istream &is, node n) = 0;
  virtual unsigned int edgeValueSize() const = 0;
  virtual void writeEdgeDefaultValue(std::ostream &os) const = 0;
  virtual void writeEdgeValue(std::ostream &os, edge e) const = 0;
  virtual bool readEdgeDefaultValue(std::istream &is) = 0;
  virtual bool readEdgeValue(std::istream &is, edge e) = 0;

  virtual void computeMetaValue(node n, Graph *sg, Graph *mg) = 0;
  virtual void computeMetaValue(edge e, Iterator<edge> *itE, Graph *mg) = 0;
  virtual void setMetaValueCalculator(MetaValueCalculator *mvCalc) = 0;

  virtual int compare(const node n1, const node n2) const = 0;
  virtual int compare(const edge e1, const edge e2) const = 0;

protected:
  void notifyBeforeSetNodeValue(const node n) {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_BEFORE_SET_NODE_VALUE, n));
  }
  void notifyAfterSetNodeValue(const node n) {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_AFTER_SET_NODE_VALUE, n));
  }
  void notifyBeforeSetEdgeValue(const edge e) {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_BEFORE_SET_EDGE_VALUE, node(), e));
  }
  void notifyAfterSetEdgeValue(const edge e) {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_AFTER_SET_EDGE_VALUE, node(), e));
  }
  void notifyBeforeSetAllNodeValue() {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_BEFORE_SET_ALL_NODE_VALUE));
  }
  void notifyAfterSetAllNodeValue() {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_AFTER_SET_ALL_NODE_VALUE));
  }
  void notifyBeforeSetAllEdgeValue() {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_BEFORE_SET_ALL_EDGE_VALUE));
  }
  void notifyAfterSetAllEdgeValue() {
    if (hasListeners())
      sendEvent(PropertyEvent(*this, PropertyEvent::VMR_AFTER_SET_ALL_EDGE_VALUE));
  }

  Graph *graph = nullptr;
  std::string name;
  // Null makes AbstractProperty's computeMetaValue leave the element alone. A non-null value must
  // have passed the type check of setMetaValueCalculator, because the later static_cast relies on
  // it.
  MetaValueCalculator *metaValueCalculator = nullptr;
};

} // namespace vmr

#endif
