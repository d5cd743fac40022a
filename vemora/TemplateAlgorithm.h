// vmr::PropertyAlgorithm, the algorithms that compute one property, and
// vmr::TemplateAlgorithm<Property>, those whose output is a Property the host
// supplies as `result`; PROPERTY_ALGORITHM_CATEGORY is their category.
//
// TemplateAlgorithm leaves `result` null; the constructor of each concrete
// algorithm kind (vmr::DoubleAlgorithm, ...) in the host library fills it from
// the "result" entry of the context's DataSet.
#ifndef VEMORA_TEMPLATEALGORITHM_H
#define VEMORA_TEMPLATEALGORITHM_H

#include <vemora/Algorithm.h>

#include <string>

namespace vmr {

// Header-level, like ALGORITHM_CATEGORY.
const std::string PROPERTY_ALGORITHM_CATEGORY = "Property";

class PropertyAlgorithm : public Algorithm {
public:
  ~PropertyAlgorithm() override;
  std::string category() const override { return PROPERTY_ALGORITHM_CATEGORY; }

protected:
  explicit PropertyAlgorithm(const PluginContext *context) : Algorithm(context) {}
};

template <class Property> class TemplateAlgorithm : public PropertyAlgorithm {
public:
  // The output property; owned by the host.
  Property *result = nullptr;

protected:
  explicit TemplateAlgorithm(const PluginContext *context) : PropertyAlgorithm(context) {}
};

} // namespace vmr

#endif
