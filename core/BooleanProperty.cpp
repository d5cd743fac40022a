/*
 * Gives the boolean property its type name and a clonePrototype that makes a new property on the
 * given graph, carrying over the two defaults but no element's own value.
 */
#include <vemora/BooleanProperty.h>

namespace vmr {

const std::string BooleanProperty::propertyTypename = "bool";

BooleanProperty::BooleanProperty(Graph *g, const std::string &n) : AbstractProperty(g, n) {}

const std::string &BooleanProperty::getTypename() const {
  return propertyTypename;
}

PropertyInterface *BooleanProperty::clonePrototype(Graph *graph, const std::string &name) const {
  BooleanProperty *p = new BooleanProperty(graph, name);
  p->setAllNodeValue(getNodeDefaultValue());
  p->setAllEdgeValue(getEdgeDefaultValue());
  return p;
}

} // namespace vmr
