// plp::readInitialLabels: the "initial" and "fixed" parameters of "Parallel
// Label Propagation" as the passes take them (PassSettings.h), with the
// check of their values, shared by check() and run().
//
// initial holds a node value per node: a whole number >= 0 is the node's
// label, a negative number leaves it unlabelled (igraph's convention). Nodes
// of equal value share a label: the position of the first of them in
// graph.nodes(), so that labels stay node positions. fixed (may be null)
// marks nodes that never change their label; a fixed node must be labelled.
//
// The answer names the first node at fault in graph.nodes() order, so it is
// the same whatever the thread count: "node 7 has the initial label 2.5;
// labels are whole numbers >= 0 (negative: unlabelled)", "node 3 is fixed
// but has no initial label". Empty when every value is acceptable. Cost: one
// pass over the nodes with a hash table of the distinct labels.
#ifndef VEMORA_METRIC_INITIALLABELS_H
#define VEMORA_METRIC_INITIALLABELS_H

#include "metric/plp/PassSettings.h"

#include <string>

namespace vmr {
class BooleanProperty;
class DoubleProperty;
class Graph;
} // namespace vmr

namespace plp {

std::string readInitialLabels(const vmr::Graph &graph, const vmr::DoubleProperty &initial,
                              const vmr::BooleanProperty *fixed, PassSettings &rules);

} // namespace plp

#endif
