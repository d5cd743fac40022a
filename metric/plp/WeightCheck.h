// plp::weightFault: the validation of "Parallel Label Propagation"'s edge
// weights, shared by check() and run().
//
// A weight must be finite and not negative (0 is allowed: such an edge adds
// nothing to any label). The edges are read in parallel, in graph.edges()
// order; the edge named is the first offending edge in that order, so the
// message is the same whatever the thread count. The weights together must
// also leave room to be added up: a node's tally of a label adds the weights
// of its edges (an edge at both its ends), so twice their total must be a
// finite double. Beyond that, sums would become infinite and tie where they
// differ, and the run would pick labels by chance in silence.
#ifndef VEMORA_METRIC_WEIGHTCHECK_H
#define VEMORA_METRIC_WEIGHTCHECK_H

#include <string>

namespace vmr {
class DoubleProperty;
class Graph;
} // namespace vmr

namespace plp {

// Empty when every weight is acceptable, else why not: "edge 12 (from node
// 3 to node 7) has weight -1; weights must be finite and not negative", or
// that the weights add up beyond what a double holds.
std::string weightFault(const vmr::Graph &graph, const vmr::DoubleProperty &weight, int threads);

} // namespace plp

#endif
