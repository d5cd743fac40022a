// plp::ParallelLabelPropagation: the "Parallel Label Propagation" measure,
// community detection by label propagation (Raghavan, Albert and Kumara,
// 2007) on every core, semi-synchronously over the classes of a colouring
// (Cordasco and Gargano, 2010), with one answer for a seed whatever the
// thread count; and its factory, registered with the host when the library
// loads. "Label Propagation" is a separate plug-in and keeps its own rules.
//
// Parameters (through the data set; both optional):
// - "threads" (unsigned int, default 0): the number of threads, at most
//   1024, and at most one per 32768 neighbour entries (2 per edge); 0 lets
//   the run choose from the graph's size, the processors it may use and the
//   machine's load (plp/ThreadCount.h). The result does not depend on it.
// - "weight" (DoubleProperty, default none): edge weights; counts become
//   sums of weights. check() refuses a weight that is negative or not
//   finite, naming the edge, and run() returns false for one (with the
//   message on the progress channel) when the host skipped check().
// - "max_passes" (unsigned int, default 0): the passes end after this many
//   at the latest; 0 for no cap.
// - "variant" (string, default "dominance"): "retention" keeps a node's
//   label whenever it is among its maxima from the first pass on.
// - "initial" (DoubleProperty, default none): node labels to start from,
//   whole numbers >= 0, negative for unlabelled (InitialLabels.h); "fixed"
//   (BooleanProperty, default none, needs "initial"): nodes that keep theirs.
// - "mode" (string, default "all"): "out" counts the labels of a node's
//   predecessors only, "in" of its successors (see step 4).
// Reported back through the data set (out parameters): "passes" (unsigned
// int) and "converged" (bool: the stopping rule of step 4 was met).
//
// The rules of run(), on the host's graph:
// 1. Seed: vmr::initRandomSequence(), then seed = rand() * 2^31 + rand().
//    Every random choice below is a draw of CounterHash.h from this seed and
//    a counter, never shared generator state.
// 2. Snapshot: the neighbour sequences (incoming and outgoing edges, a
//    multiple edge counted per edge, a self-loop as the host yields it) are
//    copied into compact arrays in parallel (AdjacencySnapshot.h).
// 3. Colouring: the greedy colouring in a seeded random priority order,
//    computed by threads sharing one sweep in that order
//    (ParallelColouring.h); its classes are independent sets.
// 4. Passes (SemiSynchronousPropagation.h): labels start as node ids; in
//    each pass the classes are taken in a freshly shuffled order and all
//    nodes of a class updated at once; a node takes a label of maximum count
//    (sum of weights) among its neighbour entries, chosen among all the
//    maxima, its own label included when a neighbour carries it, by the
//    node's draw for the pass. Passes end when every node carries a dominant
//    label (one among its maxima), igraph's stopping rule. From pass 100 on,
//    a node keeps its own label whenever it is among the maxima, so each
//    change strictly raises the number of agreeing neighbour entries and the
//    run ends within m more changes.
//    Stopping: the host's progress channel (which the host may change from
//    another thread) is asked after steps 2 and 3 and at the start of every
//    colour class of every pass (progress(pass, max_passes), then state()).
//    VMR_STOP ends the passes there and the labels reached are numbered as
//    below (not converged); VMR_CANCEL: nothing is written and run()
//    returns false, saying after how many passes (the one stopped in
//    counts) on the progress channel.
// 5. Numbering (LabelGroupNumbering.h): each connected group of nodes with
//    one label is a community; communities are numbered 0..k-1 in the order
//    of their first node in graph->nodes(); each node of the graph receives
//    exactly one result->setNodeValue, made on the calling thread, and
//    nothing else of `result` changes.
//
// Threads: steps 2 to 5 run on an OpenMP team of the calling thread and read
// the host graph (and the weight property) from all its threads at once;
// nothing of the host is written from another thread. Exceptions from the
// host or from allocation pass through run() once every thread has stopped.
// The object keeps nothing between runs.
#ifndef VEMORA_METRIC_PARALLELLABELPROPAGATION_H
#define VEMORA_METRIC_PARALLELLABELPROPAGATION_H

// In this order: the category constants of a library are built in the order
// these headers define them.
#include <vemora/Algorithm.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/TemplateAlgorithm.h>

#include <vemora/FactoryInterface.h>
#include <vemora/PluginContext.h>

#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/PassSettings.h"

#include <string>

namespace vmr {
class DoubleProperty;
} // namespace vmr

namespace plp {

class ParallelLabelPropagation : public vmr::DoubleAlgorithm {
public:
  explicit ParallelLabelPropagation(const vmr::PluginContext *context);

  std::string name() const override;
  std::string group() const override;
  std::string author() const override;
  std::string date() const override;
  std::string info() const override;
  std::string release() const override;
  std::string vemoraRelease() const override;

  bool check(std::string &errorMessage) override;
  bool run() override;

  static const unsigned int maxThreads = 1024;

private:
  struct Settings {
    int threads = 0; // as given, 0 for the default (plp/ThreadCount.h)
    const vmr::DoubleProperty *weight = nullptr;
    plp::PassSettings rules;
    plp::EntryDirection counted = plp::EntryDirection::all; // the entries a node counts
  };
  // The parameters as the data set gives them; false with a message when
  // one has the wrong type or value.
  bool readParameters(Settings &settings, std::string &why) const;
  // max_passes and variant.
  bool readPassParameters(Settings &settings, std::string &why) const;
  // mode, initial and fixed (the last two checked against the graph).
  bool readStartParameters(Settings &settings, std::string &why) const;
};

class ParallelLabelPropagationFactory : public vmr::FactoryInterface {
public:
  // Registers this factory with the host.
  ParallelLabelPropagationFactory();
  // Leaves the host's registry as it is: the host keeps the pointer.
  ~ParallelLabelPropagationFactory();
  vmr::Plugin *createPluginObject(vmr::PluginContext *context) override;
};

// The library's one factory, constructed (and so registered) at load.
extern ParallelLabelPropagationFactory ParallelLabelPropagationFactoryInitializer;

} // namespace plp

#endif
