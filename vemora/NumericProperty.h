// vmr::NumericProperty: the interface of properties whose values read as
// doubles: values, defaults and bounds as doubles, uniform quantification,
// and the host's sorted views.
#ifndef VEMORA_NUMERICPROPERTY_H
#define VEMORA_NUMERICPROPERTY_H

#include <vemora/PropertyInterface.h>

namespace vmr {

class NumericProperty : public PropertyInterface {
public:
  virtual double getNodeDoubleValue(const node n) const = 0;
  virtual double getNodeDoubleDefaultValue() const = 0;
  virtual double getNodeDoubleMin(const Graph *g = nullptr) = 0;
  virtual double getNodeDoubleMax(const Graph *g = nullptr) = 0;
  virtual double getEdgeDoubleValue(const edge e) const = 0;
  virtual double getEdgeDoubleDefaultValue() const = 0;
  virtual double getEdgeDoubleMin(const Graph *g = nullptr) = 0;
  virtual double getEdgeDoubleMax(const Graph *g = nullptr) = 0;

  // Uniform quantification into k classes: every node (edge) of the
  // property's graph is given the number, 0 to k - 1, of its class, the
  // classes holding about as many elements each, in increasing order of
  // value; equal values share a class. uniformQuantification does both.
  virtual void uniformQuantification(unsigned int k) = 0;
  virtual void nodesUniformQuantification(unsigned int k) = 0;
  virtual void edgesUniformQuantification(unsigned int k) = 0;

  // Elements of g (the property's graph when null) sorted by value, stable
  // for equal values; NaN values come last in either direction.
  virtual Iterator<node> *getSortedNodes(const Graph *g = nullptr, bool ascendingOrder = true);
  virtual Iterator<edge> *getSortedEdges(const Graph *g = nullptr, bool ascendingOrder = true);
  virtual Iterator<edge> *getSortedEdgesBySourceValue(const Graph *g = nullptr,
                                                      bool ascendingOrder = true);
  virtual Iterator<edge> *getSortedEdgesByTargetValue(const Graph *g = nullptr,
                                                      bool ascendingOrder = true);
  virtual Iterator<edge> *getSortedEdgesByExtremitiesValues(const Graph *g = nullptr,
                                                            bool ascendingOrder = true);
};

} // namespace vmr

#endif
