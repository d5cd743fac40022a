// vmr::BooleanProperty: the host's selection-like property, one bool per
// node and per edge (default false).
#ifndef VEMORA_BOOLEANPROPERTY_H
#define VEMORA_BOOLEANPROPERTY_H

#include <vemora/AbstractProperty.h>
#include <vemora/PropertyInterface.h>
#include <vemora/PropertyTypes.h>

#include <string>

namespace vmr {

class BooleanProperty : public AbstractProperty<BooleanType, BooleanType, PropertyInterface> {
public:
  explicit BooleanProperty(Graph *g, const std::string &n = "");
  // Whole-property assignment, through the virtual AbstractProperty one.
  BooleanProperty &operator=(BooleanProperty &prop) {
    static_cast<AbstractProperty &>(*this) = prop;
    return *this;
  }

  // "bool"
  const std::string &getTypename() const override;
  // A new property on graph with this property's defaults and no explicit
  // value; owned by the caller.
  PropertyInterface *clonePrototype(Graph *graph, const std::string &name) const override;

  static const std::string propertyTypename;
};

} // namespace vmr

#endif
