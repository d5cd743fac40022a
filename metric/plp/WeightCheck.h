// plp::findBadWeight: the validation of "Parallel Label Propagation"'s edge
// weights, shared by check() and run().
//
// A weight must be finite and not negative (0 is allowed: such an edge adds
// nothing to any label). The edges are read in parallel, in graph.edges()
// order; the answer is the first offending edge in that order, so the message
// is the same whatever the thread count.
#ifndef VEMORA_METRIC_WEIGHTCHECK_H
#define VEMORA_METRIC_WEIGHTCHECK_H

#include <vemora/Edge.h>

#include <string>

namespace vmr {
class DoubleProperty;
class Graph;
} // namespace vmr

namespace plp {

// The first edge of graph whose weight is negative, infinite or NaN, or the
// invalid edge when every weight is acceptable.
vmr::edge findBadWeight(const vmr::Graph &graph, const vmr::DoubleProperty &weight, int threads);

// "edge 12 (from node 3 to node 7) has weight -1; weights must be finite and
// not negative"
std::string badWeightMessage(const vmr::Graph &graph, const vmr::DoubleProperty &weight,
                             vmr::edge e);

} // namespace plp

#endif
