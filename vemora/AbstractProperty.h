// vmr::AbstractProperty<Tnode, Tedge, Tprop>: the generic typed property, one
// value per node and one per edge of a graph, with a node default and an edge
// default. Tnode and Tedge are value-type classes (DoubleType, BooleanType)
// whose RealType is the stored type; Tprop is the untyped interface that the
// property implements (PropertyInterface or NumericProperty).
//
// Values live in two MutableContainer stores; an element without a value of
// its own reads the store's default, and setting an element to the current
// default returns it to that state, so "non-default valuated" means "held
// explicitly by the store".
//
// Notifications (see PropertyInterface):
// - setNodeValue / setEdgeValue send before and after the store write, also
//   when the value does not change; erase, element copy, assignment, the text
//   and boxed setters and setValueToGraph* write through these virtual
//   setters, so a derived class that overrides them sees every write;
// - setAllNodeValue(v) / setAllEdgeValue(v) send the set-all pair and
//   nothing per element;
// - default changes (setNodeDefaultValue, setNodeDefaultStringValue) and the
//   binary stream reads write the stores directly and send nothing.
//
// Reading is not virtual: getNodeValue / getEdgeValue are one inline store
// read. Nothing here is synchronised; callers serialise access to a shared
// property. Nothing throws of its own; allocation failures pass through.
#ifndef VEMORA_ABSTRACTPROPERTY_H
#define VEMORA_ABSTRACTPROPERTY_H

#include <vemora/DataSet.h>
#include <vemora/Edge.h>
#include <vemora/Graph.h>
#include <vemora/Iterator.h>
#include <vemora/MutableContainer.h>
#include <vemora/Node.h>
#include <vemora/PropertyInterface.h>
#include <vemora/StoredType.h>

#include <iosfwd>
#include <string>

namespace vmr {

template <class Tnode, class Tedge, class Tprop = PropertyInterface>
class AbstractProperty : public Tprop {
public:
  typedef typename Tnode::RealType RealType;
  typedef typename Tnode::RealType NodeRealType;
  typedef typename Tedge::RealType EdgeRealType;
  typedef typename StoredType<NodeRealType>::ReturnedConstValue NodeValue;
  typedef typename StoredType<EdgeRealType>::ReturnedConstValue EdgeValue;

  // A calculator of this instantiation: asked to compute the value of an
  // element of a meta graph. The default bodies compute nothing, so that a
  // calculator may handle only one element kind.
  class MetaValueCalculator : public PropertyInterface::MetaValueCalculator {
  public:
    virtual void computeMetaValue(AbstractProperty *property, node n, Graph *sg, Graph *mg);
    virtual void computeMetaValue(AbstractProperty *property, edge e, Iterator<edge> *itE,
                                  Graph *mg);
  };

  // Both defaults are the value types' defaultValue(); no notification.
  AbstractProperty(Graph *sg, const std::string &n = "");
  ~AbstractProperty() override = default;

  NodeValue getNodeDefaultValue() const { return nodeDefaultValue; }
  EdgeValue getEdgeDefaultValue() const { return edgeDefaultValue; }
  // Any id is accepted; an element never written reads the default.
  NodeValue getNodeValue(const node n) const { return nodeProperties.get(n.id); }
  EdgeValue getEdgeValue(const edge e) const { return edgeProperties.get(e.id); }

  // Sets the default value (e.g. setNodeValue(n, getNodeDefaultValue())).
  void erase(const node n) override;
  void erase(const edge e) override;
  // Copies source's value in property (same instantiation) to destination;
  // with ifNotDefault, only an explicit source value is copied. False when
  // nothing was written: no source value, or a property of another type.
  bool copy(const node destination, const node source, PropertyInterface *property,
            bool ifNotDefault = false) override;
  bool copy(const edge destination, const edge source, PropertyInterface *property,
            bool ifNotDefault = false) override;
  // Whole-property assignment (operator=); a null property or one of another
  // type changes nothing.
  void copy(PropertyInterface *property) override;

  // Text forms, through the value types' toString / fromString. A setter
  // given a text its value type rejects returns false and changes nothing.
  std::string getNodeStringValue(const node n) const override;
  std::string getEdgeStringValue(const edge e) const override;
  bool setNodeStringValue(const node inN, const std::string &inV) override;
  bool setEdgeStringValue(const edge inE, const std::string &inV) override;
  std::string getNodeDefaultStringValue() const override;
  std::string getEdgeDefaultStringValue() const override;
  bool setNodeDefaultStringValue(const std::string &inV) override;
  bool setAllNodeStringValue(const std::string &inV) override;
  bool setAllNodeStringValue(const std::string &inV, const Graph *graph) override;
  bool setStringValueToGraphNodes(const std::string &inV, const Graph *graph) override;
  bool setEdgeDefaultStringValue(const std::string &inV) override;
  bool setAllEdgeStringValue(const std::string &inV) override;
  bool setAllEdgeStringValue(const std::string &inV, const Graph *graph) override;
  bool setStringValueToGraphEdges(const std::string &inV, const Graph *graph) override;

  // Boxed values: the getters return a new TypedValueContainer owned by the
  // caller (getNonDefaultDataMemValue: null for a default-valued element);
  // the setters read the caller's container and change nothing when it is
  // not a TypedValueContainer of the property's value type.
  DataMem *getNodeDefaultDataMemValue() const override;
  DataMem *getEdgeDefaultDataMemValue() const override;
  void setAllNodeDataMemValue(const DataMem *v) override;
  void setAllEdgeDataMemValue(const DataMem *v) override;
  DataMem *getNodeDataMemValue(const node n) const override;
  DataMem *getEdgeDataMemValue(const edge e) const override;
  DataMem *getNonDefaultDataMemValue(const node n) const override;
  DataMem *getNonDefaultDataMemValue(const edge e) const override;
  void setNodeDataMemValue(const node n, const DataMem *v) override;
  void setEdgeDataMemValue(const edge e, const DataMem *v) override;

  // Elements holding an explicit value. For a named property and g null or
  // the property's graph, the store's listing as it stands (ids outside the
  // graph included); otherwise filtered by membership of g (the property's
  // graph when null).
  Iterator<node> *getNonDefaultValuatedNodes(const Graph *g = nullptr) const override;
  // g null: the store's count, in constant time; otherwise the length of
  // getNonDefaultValuatedNodes(g).
  unsigned int numberOfNonDefaultValuatedNodes(const Graph *g = nullptr) const override;
  Iterator<edge> *getNonDefaultValuatedEdges(const Graph *g = nullptr) const override;
  unsigned int numberOfNonDefaultValuatedEdges(const Graph *g = nullptr) const override;

  // Binary form of one value: 8 bytes little-endian IEEE-754 for a double,
  // one byte 0 / 1 for a boolean (read back: any non-zero byte is true).
  // The reads store directly, without notification, and return false,
  // storing nothing, when the stream fails.
  unsigned int nodeValueSize() const override;
  void writeNodeDefaultValue(std::ostream &oss) const override;
  void writeNodeValue(std::ostream &oss, node n) const override;
  // The value read becomes the node default and every explicit node value
  // is dropped.
  bool readNodeDefaultValue(std::istream &iss) override;
  bool readNodeValue(std::istream &iss, node n) override;
  unsigned int edgeValueSize() const override;
  void writeEdgeDefaultValue(std::ostream &oss) const override;
  void writeEdgeValue(std::ostream &oss, edge e) const override;
  bool readEdgeDefaultValue(std::istream &iss) override;
  bool readEdgeValue(std::istream &iss, edge e) override;

  // Hand the element to the calculator, if one is set.
  void computeMetaValue(node n, Graph *sg, Graph *mg) override;
  void computeMetaValue(edge e, Iterator<edge> *itE, Graph *mg) override;
  // Null removes the calculator. A calculator of another instantiation is a
  // programming error: one warning line, then the process aborts.
  void setMetaValueCalculator(PropertyInterface::MetaValueCalculator *mvCalc) override;

  // -1, 0 or 1; any comparison involving a NaN gives 1; false < true.
  int compare(const node n1, const node n2) const override;
  int compare(const edge e1, const edge e2) const override;

  // Elements of sg (the property's graph when null) whose value equals val:
  // the store's listing when sg is the property's graph and val is not the
  // default (ids in the store's order, not filtered by membership),
  // otherwise a walk over sg's elements in sg's order.
  virtual Iterator<node> *getNodesEqualTo(NodeValue val, const Graph *sg = nullptr) const;
  virtual Iterator<edge> *getEdgesEqualTo(EdgeValue val, const Graph *sg = nullptr) const;

  virtual void setNodeValue(const node n, NodeValue v);
  virtual void setEdgeValue(const edge e, EdgeValue v);
  // v becomes the node default and no node keeps an explicit value; one
  // set-all notification pair.
  virtual void setAllNodeValue(NodeValue v);
  // Changes the default while every node of the property's graph keeps the
  // value it reads; the nodes are re-filed so that exactly those differing
  // from v are explicit. No notification.
  virtual void setNodeDefaultValue(NodeValue v);
  // Forwards to setValueToGraphNodes: defaults unchanged, one notification
  // pair per node.
  virtual void setAllNodeValue(NodeValue v, const Graph *graph);
  // Sets v on every node of graph, which must be the property's graph or one
  // of its descendants; any other graph, null included, changes nothing.
  virtual void setValueToGraphNodes(NodeValue v, const Graph *graph);
  virtual void setEdgeDefaultValue(EdgeValue v);
  virtual void setAllEdgeValue(EdgeValue v);
  virtual void setAllEdgeValue(EdgeValue v, const Graph *graph);
  virtual void setValueToGraphEdges(EdgeValue v, const Graph *graph);

  // Makes this property a copy of prop. Same graph: prop's defaults and
  // explicit values. Different graphs: the values of the elements that both
  // graphs hold; defaults and the other elements stay. A property without a
  // graph first takes prop's. Ends with clone_handler(prop), except for
  // self-assignment, which does nothing.
  virtual AbstractProperty &operator=(AbstractProperty &prop);

protected:
  // Called at the end of a real assignment, for derived classes holding
  // more state.
  virtual void clone_handler(AbstractProperty &prop);

  MutableContainer<NodeRealType> nodeProperties;
  MutableContainer<EdgeRealType> edgeProperties;
  NodeRealType nodeDefaultValue;
  EdgeRealType edgeDefaultValue;
};

} // namespace vmr

#include <vemora/cxx/AbstractProperty.cxx>

#endif
