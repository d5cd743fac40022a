// LabelPropagationClustering: the "Label Propagation" measure, community
// detection by asynchronous label propagation (Raghavan, Albert and Kumara,
// 2007), and its factory, registered with the host when the library loads.
//
// run() numbers the communities of `graph` into `result`:
// - every node starts with its own id as label;
// - passes: the node order (first the order of graph->getNodes()) is
//   shuffled in place with rand() (one draw per position from the second to
//   the last, position k swapped with rand() mod (k + 1)); then each node in
//   that order takes the label most of its neighbour entries carry (through
//   incoming and outgoing edges, multiple edges counted by multiplicity),
//   keeping its own unless another is carried by strictly more entries, ties
//   going to the earliest entry; the new label is written at once, so later
//   nodes of the pass see it. The passes end after the first one in which no
//   label changed;
// - numbering: each maximal group of nodes with the same label, joined through
//   neighbours with that label, gets the next number from 0, groups taken in
//   the order of the last shuffled node order; each node of `graph` receives
//   exactly one result->setNodeValue, and nothing else of `result` changes.
// vmr::initRandomSequence() is called first, so a host seed reproduces a run.
//
// Labels are node ids kept exact as unsigned values, so graphs with ids of
// 2^31 and above are numbered like any other. One node update walks its
// neighbour sequence once (one host iterator), so a pass costs time in the
// number of nodes plus neighbour entries; the numbering's depth-first walk
// keeps its own stack, so a community of any size is numbered without deep
// recursion.
//
// Exceptions from the host (graph, iterators, property writes) or from
// allocation pass through run() after every iterator and temporary it holds
// has been released; `result` keeps the numbers already written. Otherwise
// run() returns true; check() always accepts. The object keeps nothing
// between runs.
#ifndef VEMORA_METRIC_LABELPROPAGATIONCLUSTERING_H
#define VEMORA_METRIC_LABELPROPAGATIONCLUSTERING_H

// In this order: the category constants of a library are built in the order
// these headers define them.
#include <vemora/Algorithm.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/TemplateAlgorithm.h>

#include <vemora/FactoryInterface.h>
#include <vemora/Node.h>
#include <vemora/PluginContext.h>

#include <string>

namespace vmr {
class BooleanProperty;
class DoubleProperty;
} // namespace vmr

class LabelPropagationClustering : public vmr::DoubleAlgorithm {
public:
  explicit LabelPropagationClustering(const vmr::PluginContext *context);

  std::string name() const override;
  std::string group() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string vemoraRelease() const override;

  bool run() override;

  // Numbers with newClusterId, in `result`, nStart and every node reachable
  // from it through neighbours whose value in clusterId is crtClusterId and
  // that visited does not mark yet, marking each. nStart itself is marked and
  // numbered without any test.
  void dfsWithinCluster(const vmr::node &nStart, double crtClusterId, double newClusterId,
                        const vmr::DoubleProperty &clusterId, vmr::BooleanProperty &visited);
};

class LabelPropagationClusteringFactory : public vmr::FactoryInterface {
public:
  // Registers this factory with the host.
  LabelPropagationClusteringFactory();
  // Leaves the host's registry as it is: the host keeps the pointer.
  ~LabelPropagationClusteringFactory();
  vmr::Plugin *createPluginObject(vmr::PluginContext *context) override;
};

// The library's one factory, constructed (and so registered) at load.
extern LabelPropagationClusteringFactory LabelPropagationClusteringFactoryInitializer;

#endif
