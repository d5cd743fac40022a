/*
 * Turns per-node vectors into the graph properties a measure reads as parameters: the constructor
 * checks and fills them, and addTo then puts plain pointers to them into the data set, while this
 * object keeps ownership.
 */
#include "analysis/measure/StartingLabels.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>

#include <stdexcept>

namespace vmr::analysis {

StartingLabels::StartingLabels(const graphio::LoadedGraph &graph,
                               const std::vector<long long> &labels,
                               const std::vector<bool> &fixedNodes) {
  if (labels.size() != graph.nodeCount() ||
      (!fixedNodes.empty() && fixedNodes.size() != graph.nodeCount()))
    throw std::invalid_argument("starting labels must hold one entry per node");
  initial = std::make_unique<vmr::DoubleProperty>(graph.graph.get());
  initial->setAllNodeValue(-1);
  // Any negative label, not just -1, leaves the node at the default -1.
  for (unsigned int i = 0; i < graph.nodeCount(); ++i)
    if (labels[i] >= 0)
      initial->setNodeValue(graph.nodeAt(i), static_cast<double>(labels[i]));
  bool anyFixed = false;
  for (bool f : fixedNodes)
    anyFixed = anyFixed || f;
  // With an empty or all-false vector, fixed stays null and addTo leaves the parameter unset.
  if (anyFixed) {
    fixed = std::make_unique<vmr::BooleanProperty>(graph.graph.get());
    for (unsigned int i = 0; i < graph.nodeCount(); ++i)
      if (fixedNodes[i])
        fixed->setNodeValue(graph.nodeAt(i), true);
  }
}

// Defined here because deleting the properties needs their complete types, which the header only
// declares.
StartingLabels::~StartingLabels() = default;

void StartingLabels::addTo(vmr::DataSet &parameters) const {
  parameters.set<vmr::DoubleProperty *>("initial", initial.get());
  if (fixed)
    parameters.set<vmr::BooleanProperty *>("fixed", fixed.get());
}

} // namespace vmr::analysis
