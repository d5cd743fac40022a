// plp::PassSettings: what a caller may change about the label passes of
// "Parallel Label Propagation" beyond the graph and the seed. The defaults
// are the measure's plain rules (see SemiSynchronousPropagation.h).
//
// - maxPasses: the passes end after this many at the latest (0: no cap); the
//   outcome then says whether the stopping rule was met all the same.
// - retention: a node keeps its own label whenever it is among its maxima
//   from the first pass on, not only once the fallback is in force (the
//   "retention" variant of igraph 1.0 and graph-tool).
// - initial: a label per node position, or unlabelled; empty for the plain
//   start (every node its own label). Labels are node positions, so that
//   they never meet the label a node gets of its own (see below).
// - fixed: per node position, whether the node never changes its label;
//   empty for none. A fixed node must be labelled.
// - poll: asked on the calling thread, with the number of the pass, at the
//   start of every colour class; true ends the passes there, the labels as
//   they stand. Null: never asked.
//
// With initial labels an unlabelled neighbour entry counts for nothing: an
// unlabelled node takes a label only from labelled neighbours and is settled
// while it has none. A node still unlabelled at the end gets its own position
// as its label.
#ifndef VEMORA_METRIC_PASSSETTINGS_H
#define VEMORA_METRIC_PASSSETTINGS_H

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace plp {

// The label of a node that has none yet.
const std::uint32_t unlabelled = UINT_MAX;

struct PassSettings {
  std::uint32_t maxPasses = 0;
  bool retention = false;
  std::vector<std::uint32_t> initial;
  std::vector<std::uint8_t> fixed;
  std::function<bool(std::uint32_t pass)> poll;

  bool isFixed(std::uint32_t v) const { return !fixed.empty() && fixed[v] != 0; }
  std::uint32_t startLabel(std::uint32_t v) const { return initial.empty() ? v : initial[v]; }
};

} // namespace plp

#endif
