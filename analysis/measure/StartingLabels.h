// StartingLabels: labels a measure starts from, and the nodes that keep
// theirs, handed to its "initial" and "fixed" parameters as node properties
// of the graph, which live as long as this object.
//
// labels holds one entry per node in node order: a whole number >= 0 is the
// node's label, -1 leaves it unlabelled. fixed, empty or one entry per node,
// marks the nodes that keep their label; a fixed node must be labelled (the
// measure refuses the run otherwise, naming the node).
#ifndef VEMORA_ANALYSIS_STARTINGLABELS_H
#define VEMORA_ANALYSIS_STARTINGLABELS_H

#include "graphio/graph/LoadedGraph.h"

#include <vemora/DataSet.h>

#include <memory>
#include <vector>

namespace vmr {
class BooleanProperty;
class DoubleProperty;
} // namespace vmr

namespace vmr::analysis {

class StartingLabels {
public:
  // Throws std::invalid_argument unless labels (and fixed, when given) hold
  // one entry per node.
  StartingLabels(const graphio::LoadedGraph &graph, const std::vector<long long> &labels,
                 const std::vector<bool> &fixed);
  ~StartingLabels();

  // Sets "initial", and "fixed" when any node is fixed.
  void addTo(vmr::DataSet &parameters) const;

private:
  std::unique_ptr<vmr::DoubleProperty> initial;
  std::unique_ptr<vmr::BooleanProperty> fixed;
};

} // namespace vmr::analysis

#endif
