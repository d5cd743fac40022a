// propagateAcrossProcesses: the label passes of "Parallel Label
// Propagation" (metric/plp/SemiSynchronousPropagation.h) over the
// processes, with the same labels at the end as on one machine.
//
// Labels are node positions of the whole graph; position v starts with
// label v. Each pass takes the colour classes in the order of
// plp::shuffleClassOrder for the pass; for one class, every process updates
// its owned members of it at once (on its threads), by plp::LabelTally and
// plp::chooseLabel exactly as the single-machine passes do (the neighbour
// entries in the same order, the same draws keyed by position, the own label
// kept from pass plp::passesBeforeKeepingOwnLabel on when among the maxima);
// then the new labels of the members that changed go to the processes that
// hold them as ghosts, before the next class starts. A class is an
// independent set, so within it no update reads another's write, and every
// ghost label read is the one the single machine would read.
//
// The passes end after the first pass at whose end every node of the graph
// carries a label among its maxima (a global reduction), or after
// rules.maxPasses passes. As on one machine,
// a node is only updated again when a neighbour changed since its last
// update or that update found a tie, and only such nodes are checked at the
// end of a pass; boundary nodes (with a ghost neighbour) always are. This
// changes no result.
//
// Cost per pass: the walk of the updated nodes' entries, one exchange of
// (position, label) pairs per class, one reduction.
#ifndef VEMORA_DISTRIBUTED_DISTRIBUTEDPROPAGATION_H
#define VEMORA_DISTRIBUTED_DISTRIBUTEDPROPAGATION_H

#include "distributed/Communicator.h"
#include "distributed/DistributedColouring.h"
#include "distributed/LocalGraph.h"

#include <cstdint>
#include <vector>

namespace vmr::distributed {

// What a run may change about the passes, as the plug-in's parameters do:
// at most maxPasses passes (0: no cap); with retention a node keeps its own
// label whenever it is among its maxima from the first pass on.
struct PassRules {
  std::uint32_t maxPasses = 0;
  bool retention = false;
};

struct LocalLabels {
  std::vector<std::uint32_t> labels; // by local index, owned and ghosts
  std::uint32_t passes = 0;
  std::uint64_t changes = 0; // over the whole graph
  bool converged = false;    // the stopping rule was met
  // Bytes this process sent per pass, on average.
  std::uint64_t bytesPerPass = 0;
};

LocalLabels propagateAcrossProcesses(Communicator &world, const LocalGraph &graph,
                                     const LocalClasses &classes, std::uint64_t seed,
                                     const PassRules &rules, int threads);

} // namespace vmr::distributed

#endif
