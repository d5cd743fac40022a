// vmr::DoubleProperty: the host's measure, one double per node and per edge
// (default 0), with the numeric interface the host's algorithms and views
// read.
//
// The minimum and maximum queries answer from the per-graph cache of
// MinMaxProperty: NaN values are skipped, and a graph with no (non-NaN) value
// gives the default value. A null graph means the property's own graph. Every
// write of a value goes through a setter below that keeps the cache true.
#ifndef VEMORA_DOUBLEPROPERTY_H
#define VEMORA_DOUBLEPROPERTY_H

#include <vemora/AbstractProperty.h>
#include <vemora/NumericProperty.h>
#include <vemora/PropertyTypes.h>
#include <vemora/minmaxproperty.h>

#include <iosfwd>
#include <string>

namespace vmr {

class DoubleProperty : public MinMaxProperty<DoubleType, DoubleType, NumericProperty> {
  typedef AbstractProperty<DoubleType, DoubleType, NumericProperty> Base;
  typedef MinMaxProperty<DoubleType, DoubleType, NumericProperty> MinMax;

public:
  explicit DoubleProperty(Graph *g, const std::string &n = "");
  // Whole-property assignment, through the virtual AbstractProperty one.
  DoubleProperty &operator=(DoubleProperty &prop) {
    static_cast<Base &>(*this) = prop;
    return *this;
  }

  // "double"
  const std::string &getTypename() const override;
  // A new property on graph, named name, with this property's defaults and
  // no explicit value; owned by the caller.
  PropertyInterface *clonePrototype(Graph *graph, const std::string &name) const override;

  double getNodeDoubleValue(const node n) const override { return getNodeValue(n); }
  double getNodeDoubleDefaultValue() const override { return getNodeDefaultValue(); }
  double getNodeDoubleMin(const Graph *g = nullptr) override;
  double getNodeDoubleMax(const Graph *g = nullptr) override;
  double getEdgeDoubleValue(const edge e) const override { return getEdgeValue(e); }
  double getEdgeDoubleDefaultValue() const override { return getEdgeDefaultValue(); }
  double getEdgeDoubleMin(const Graph *g = nullptr) override;
  double getEdgeDoubleMax(const Graph *g = nullptr) override;

  // Element of rank r among the c non-NaN values of the graph's nodes
  // (edges), equal values taking the rank of the first of them, gets
  // floor(r * k / c); NaN values and a property without graph are left
  // alone, and k = 0 changes nothing. Each new value is written with
  // setNodeValue (setEdgeValue), so with its notifications.
  void uniformQuantification(unsigned int k) override;
  void nodesUniformQuantification(unsigned int k) override;
  void edgesUniformQuantification(unsigned int k) override;

  // The writers of values, each telling the min/max cache of the change
  // right before the store takes it, with no notification in between.
  using Base::setAllEdgeValue;
  using Base::setAllNodeValue;
  void setNodeValue(const node n, double v) override;
  void setEdgeValue(const edge e, double v) override;
  void setAllNodeValue(double v) override;
  void setAllEdgeValue(double v) override;
  void setNodeDefaultValue(double v) override;
  void setEdgeDefaultValue(double v) override;
  bool readNodeDefaultValue(std::istream &iss) override;
  bool readNodeValue(std::istream &iss, node n) override;
  bool readEdgeDefaultValue(std::istream &iss) override;
  bool readEdgeValue(std::istream &iss, edge e) override;

  static const std::string propertyTypename;
};

} // namespace vmr

#endif
