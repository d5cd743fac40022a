/*
 * Base constructors of the algorithms: Algorithm copies the graph, progress and data set out of
 * its context, and DoubleAlgorithm then also requires a graph and a result property. A null
 * context is accepted and leaves all three pointers null.
 */
#include <vemora/DataSet.h>
#include <vemora/PropertyAlgorithm.h>

#include <stdexcept>

namespace vmr {

namespace {
const AlgorithmContext *algorithmContext(const PluginContext *context) {
  if (context == nullptr)
    return nullptr;
  auto algorithm = dynamic_cast<const AlgorithmContext *>(context);
  if (algorithm == nullptr)
    throw std::invalid_argument("an algorithm needs an AlgorithmContext");
  return algorithm;
}
} // namespace

Algorithm::Algorithm(const PluginContext *context)
    : graph(nullptr), pluginProgress(nullptr), dataSet(nullptr) {
  if (auto algorithm = algorithmContext(context)) {
    graph = algorithm->graph;
    pluginProgress = algorithm->pluginProgress;
    dataSet = algorithm->dataSet;
  }
}

Algorithm::~Algorithm() = default;

PropertyAlgorithm::~PropertyAlgorithm() = default;

DoubleAlgorithm::DoubleAlgorithm(const PluginContext *context)
    : TemplateAlgorithm<DoubleProperty>(context) {
  if (context == nullptr)
    return;
  if (graph == nullptr)
    throw std::invalid_argument("a measure needs a graph to work on");
  // The tests run left to right: the data set is checked before it is asked, and a null pointer
  // stored under the key is refused like a missing entry.
  if (dataSet == nullptr || !dataSet->get("result", result) || result == nullptr)
    throw std::invalid_argument(
        "a measure needs a DoubleProperty* under \"result\" in its data set");
}

DoubleAlgorithm::~DoubleAlgorithm() = default;

} // namespace vmr
