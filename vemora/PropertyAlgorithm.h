// The categories of the concrete property algorithms, and vmr::DoubleAlgorithm,
// the base of the algorithms that compute a double measure.
//
// vmr::DoubleAlgorithm's constructor (host library) takes graph, dataSet and
// pluginProgress from a vmr::AlgorithmContext and result from the
// vmr::DoubleProperty* stored under "result" in that DataSet. A null context
// gives an object with null fields (metadata only); an AlgorithmContext
// without a graph, or without such a "result" entry, is refused with
// std::invalid_argument, as is any other kind of context: a measure cannot
// run without both.
#ifndef VEMORA_PROPERTYALGORITHM_H
#define VEMORA_PROPERTYALGORITHM_H

#include <vemora/TemplateAlgorithm.h>

#include <string>

namespace vmr {

class DoubleProperty;

// Header-level, like ALGORITHM_CATEGORY, in this order. Double and integer
// measures share one category.
const std::string BOOLEAN_ALGORITHM_CATEGORY = "Selection";
const std::string COLOR_ALGORITHM_CATEGORY = "Coloring";
const std::string DOUBLE_ALGORITHM_CATEGORY = "Measure";
const std::string INTEGER_ALGORITHM_CATEGORY = "Measure";
const std::string LAYOUT_ALGORITHM_CATEGORY = "Layout";
const std::string SIZE_ALGORITHM_CATEGORY = "Resizing";
const std::string STRING_ALGORITHM_CATEGORY = "Labeling";

class DoubleAlgorithm : public TemplateAlgorithm<DoubleProperty> {
public:
  ~DoubleAlgorithm() override;
  std::string category() const override { return DOUBLE_ALGORITHM_CATEGORY; }

protected:
  explicit DoubleAlgorithm(const PluginContext *context);
};

} // namespace vmr

#endif
