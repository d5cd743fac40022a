// The "Parallel Label Propagation" plug-in: metadata, parameters, checks,
// the steps of run() and the factory (see ParallelLabelPropagation.h).
#include "metric/ParallelLabelPropagation.h"
#include "metric/plp/AdjacencySnapshot.h"
#include "metric/plp/InitialLabels.h"
#include "metric/plp/LabelGroupNumbering.h"
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/SemiSynchronousPropagation.h"
#include "metric/plp/ThreadCount.h"
#include "metric/plp/WeightCheck.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginProgress.h>
#include <vemora/RandomSequence.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plp {

// Connects the host's parameters to the label propagation steps and writes the resulting community
// numbers back. check() and run() share readParameters(), which hands over to readPassParameters()
// and then readStartParameters(), filling one Settings object and stopping at the first bad value.
// run() then carries the data through snapshot, colouring, passes and numbering, and touches the
// host's result only after all of them have finished. The object defined here registers itself
// when it is constructed at load, and the host gets its plug-in instances from it.
ParallelLabelPropagationFactory ParallelLabelPropagationFactoryInitializer;

// The names declared here are spelled again in the read methods and in run(), so a renamed
// parameter has to change in both places. The two out parameters at the end are written by run()
// and read by none of the methods here.
ParallelLabelPropagation::ParallelLabelPropagation(const vmr::PluginContext *context)
    : vmr::DoubleAlgorithm(context) {
  addParameter("threads", "unsigned int",
               "Number of threads; 0 chooses from the graph's size, the processors and the "
               "machine's load. The result is the same for every count.",
               "0", false);
  addParameter("weight", "DoubleProperty",
               "Edge weights (finite, not negative): a label counts the sum of the weights of "
               "the edges that carry it instead of their number. None: every edge counts 1.",
               "", false);
  addParameter("max_passes", "unsigned int",
               "The passes end after this many at the latest; 0 for no cap. 'converged' says "
               "whether every label was dominant at the end.",
               "0", false);
  addParameter("variant", "string",
               "dominance: a node takes any of its most frequent neighbour labels, its own "
               "among them; retention: it keeps its own label while that is among them.",
               "dominance", false);
  addParameter("initial", "DoubleProperty",
               "Node labels to start from: a whole number >= 0 is a node's label (nodes of equal "
               "value share it), a negative number leaves it unlabelled; an unlabelled node "
               "takes labels only from labelled neighbours, and one no label reaches ends "
               "alone. None: every node starts with a label of its own.",
               "", false);
  addParameter("fixed", "BooleanProperty",
               "Nodes that keep their initial label (each must have one): nodes fixed with "
               "different labels end in different communities, with equal labels in one "
               "where they are connected through it. None: every node may change.",
               "", false);
  addParameter("mode", "string",
               "all: labels travel along edges both ways; out: a node counts the labels of its "
               "predecessors (labels travel along the edges); in: of its successors.",
               "all", false);
  addParameter("passes", "unsigned int", "The number of passes the run made.", "", false,
               vmr::OUT_PARAM);
  addParameter("converged", "bool",
               "Whether the run ended because every node carried a dominant label (false when "
               "the pass cap or the host stopped it).",
               "", false, vmr::OUT_PARAM);
}

std::string ParallelLabelPropagation::name() const {
  return "Parallel Label Propagation";
}
std::string ParallelLabelPropagation::group() const {
  return "Clustering";
}
std::string ParallelLabelPropagation::author() const {
  return "Mathilde Vernier";
}
std::string ParallelLabelPropagation::date() const {
  return "2025/01/20";
}
std::string ParallelLabelPropagation::info() const {
  return "<p>Community detection using label propagation on every core, with the same "
         "communities for a seed whatever the number of threads. Ties between the most "
         "frequent neighbour labels are broken at random; the passes end when every node "
         "carries a most frequent label of its neighbourhood.</p>"
         "<p>Label propagation introduced in: <br>"
         "Usha Nandini Raghavan, R\u00e9ka Albert and Soundar Kumara"
         "<br><b>Near linear time algorithm to detect community structures in large-scale "
         "networks</b><br>Physical Review E 76, 036106, 2007.</p>"
         "<p>Semi-synchronous updates over colour classes after: <br>"
         "Gennaro Cordasco and Luisa Gargano"
         "<br><b>Community detection via semi-synchronous label propagation algorithms</b>"
         "<br>IEEE International Workshop on Business Applications of Social Network "
         "Analysis (BASNA), 2010.</p>";
}
std::string ParallelLabelPropagation::release() const {
  return "1.0";
}
std::string ParallelLabelPropagation::vemoraRelease() const {
  return "5.0.0";
}

// With no data set every setting keeps its default, which counts as success. Each path that
// returns false first puts a message in why, and run() relies on this because it tests only the
// text. A failure leaves the settings read so far in place.
bool ParallelLabelPropagation::readParameters(Settings &settings, std::string &why) const {
  int &threads = settings.threads;
  threads = 0;
  settings.weight = nullptr;
  if (dataSet == nullptr)
    return true;
  if (dataSet->exists("threads")) {
    unsigned int count = 0;
    int signedCount = 0;
    // The value is tried as unsigned first and then as a signed int, so a host that stored a plain
    // int is accepted as well: a signed 8 becomes 8, while a signed -1 is refused before the cast
    // could turn it into a huge count.
    if (!dataSet->get("threads", count)) {
      if (!dataSet->get("threads", signedCount) || signedCount < 0) {
        why = "the parameter \"threads\" must be a whole number from 0 to " +
              std::to_string(maxThreads);
        return false;
      }
      count = static_cast<unsigned int>(signedCount);
    }
    // 1024 passes and 1025 is refused. The count is stored only after this test, so
    // settings.threads stays 0 when the value is refused.
    if (count > maxThreads) {
      why = "the parameter \"threads\" is " + std::to_string(count) + "; at most " +
            std::to_string(maxThreads) + " threads";
      return false;
    }
    if (count > 0) {
      threads = static_cast<int>(count);
    }
  }
  if (dataSet->exists("weight")) {
    vmr::DoubleProperty *given = nullptr;
    if (!dataSet->get("weight", given)) {
      why = "the parameter \"weight\" must be an edge DoubleProperty";
      return false;
    }
    // A null property is accepted here and means the same as no parameter: every edge counts 1.
    settings.weight = given;
  }
  return readPassParameters(settings, why);
}

bool ParallelLabelPropagation::readPassParameters(Settings &settings, std::string &why) const {
  // The same two-step read as for "threads", but without an upper bound, since the cap is kept as
  // an unsigned value and run() narrows it for the host.
  if (dataSet->exists("max_passes")) {
    unsigned int cap = 0;
    int signedCap = 0;
    if (!dataSet->get("max_passes", cap)) {
      if (!dataSet->get("max_passes", signedCap) || signedCap < 0) {
        why = "the parameter \"max_passes\" must be a whole number, 0 for no cap";
        return false;
      }
      cap = static_cast<unsigned int>(signedCap);
    }
    settings.rules.maxPasses = cap;
  }
  if (dataSet->exists("variant")) {
    std::string variant;
    // A failed read and an unknown word share one message; the offending word is quoted only when
    // there is one, so an empty text gives no empty quotes.
    if (!dataSet->get("variant", variant) || (variant != "dominance" && variant != "retention")) {
      why = "the parameter \"variant\" must be \"dominance\" or \"retention\"" +
            (variant.empty() ? std::string() : ", not \"" + variant + "\"");
      return false;
    }
    settings.rules.retention = variant == "retention";
  }
  return readStartParameters(settings, why);
}

bool ParallelLabelPropagation::readStartParameters(Settings &settings, std::string &why) const {
  if (dataSet->exists("mode")) {
    std::string mode;
    if (!dataSet->get("mode", mode) || (mode != "all" && mode != "out" && mode != "in")) {
      why = "the parameter \"mode\" must be \"all\", \"out\" or \"in\"" +
            (mode.empty() ? std::string() : ", not \"" + mode + "\"");
      return false;
    }
    // The names cross over because the mode says how labels travel, while the setting says which
    // entries a node counts. For an edge a -> b, "out" moves a's label to b, so b has to look at
    // its incoming entries.
    settings.counted = mode == "out"  ? plp::EntryDirection::incoming
                       : mode == "in" ? plp::EntryDirection::outgoing
                                      : plp::EntryDirection::all;
  }
  const vmr::DoubleProperty *initial = nullptr;
  const vmr::BooleanProperty *fixed = nullptr;
  if (dataSet->exists("initial")) {
    vmr::DoubleProperty *given = nullptr;
    if (!dataSet->get("initial", given)) {
      why = "the parameter \"initial\" must be a node DoubleProperty";
      return false;
    }
    initial = given;
  }
  if (dataSet->exists("fixed")) {
    vmr::BooleanProperty *given = nullptr;
    if (!dataSet->get("fixed", given)) {
      why = "the parameter \"fixed\" must be a node BooleanProperty";
      return false;
    }
    fixed = given;
  }
  // This test precedes the reading of labels, so readInitialLabels() gets a fixed property only
  // together with an initial one.
  if (fixed != nullptr && initial == nullptr) {
    why = "the parameter \"fixed\" needs \"initial\": fixed nodes keep their initial label";
    return false;
  }
  if (initial != nullptr && graph != nullptr) {
    // Both property pointers are locals that end with this method, so settings.rules is the one
    // channel by which the starting labels can reach propagate(). An empty text means that the
    // labels were accepted. Without a graph this step is skipped, because there are no nodes to
    // check against.
    const std::string fault = plp::readInitialLabels(*graph, *initial, fixed, settings.rules);
    if (!fault.empty()) {
      why = fault;
      return false;
    }
  }
  return true;
}

// Runs the same reading as run() does, into a Settings object that is thrown away, so nothing
// found here is carried over to the run. The weights are checked only when there is a graph, with
// 2 entries per edge as the size of the work.
bool ParallelLabelPropagation::check(std::string &errorMessage) {
  Settings settings;
  if (!readParameters(settings, errorMessage))
    return false;
  if (settings.weight != nullptr && graph != nullptr) {
    const std::string fault = plp::weightFault(
        *graph, *settings.weight,
        plp::threadCount(static_cast<unsigned int>(settings.threads),
                         2 * std::uint64_t(graph->numberOfEdges()), plp::currentMachine()));
    if (!fault.empty()) {
      errorMessage = fault;
      return false;
    }
  }
  return true;
}

// The order matters: seed, parameters, thread count, weight check, then the steps on the graph.
// Everything that can refuse the input comes before the first snapshot, and the host's result is
// written last, so a refused or cancelled run leaves it as it was.
bool ParallelLabelPropagation::run() {
  vmr::initRandomSequence();
  // Two draws form one seed, the first factor filling the bits above the low 31. A high draw of 3
  // and a low draw of 5 give 3 * 2147483648 + 5 = 6442450949. The casts come before the arithmetic
  // so that it is done in 64 bits.
  const std::uint64_t seed = static_cast<std::uint64_t>(rand()) * (std::uint64_t(1) << 31) +
                             static_cast<std::uint64_t>(rand());

  Settings settings;
  std::string why;
  const bool read = readParameters(settings, why);
  // Done even when the reading failed, which is harmless because threads then holds 0 or an
  // accepted count. It has to come before the weight check, which already runs on that many
  // threads.
  settings.threads =
      plp::threadCount(static_cast<unsigned int>(settings.threads),
                       2 * std::uint64_t(graph->numberOfEdges()), plp::currentMachine());
  // Skipped after a failed reading, so that the first message is not overwritten by a second one.
  if (read && settings.weight != nullptr)
    why = plp::weightFault(*graph, *settings.weight, settings.threads);
  const int threads = settings.threads;
  const vmr::DoubleProperty *weight = settings.weight;
  if (!why.empty()) {
    if (pluginProgress != nullptr)
      pluginProgress->setError(why);
    return false;
  }

  // The host may ask the run to stop, from another thread too: it is asked
  // after the snapshot, after the colouring and at the start of every colour
  // class of every pass (progress(pass, cap), then state()). Cancelled, the
  // run writes nothing and fails; stopped, it numbers the labels it has.
  vmr::PluginProgress *progress = pluginProgress;
  // The host's progress call takes ints, so a cap above INT_MAX is shown as INT_MAX. The passes
  // themselves still use the full unsigned value, and 0 stays 0.
  const int cap = static_cast<int>(std::min<std::uint32_t>(settings.rules.maxPasses, INT_MAX));
  // The pointer and the cap are captured by value. The function returns true when the passes
  // should end, for a stop as well as for a cancel; which of the two it was is settled afterwards
  // by cancelled(). Without a progress channel poll is left unset.
  if (progress != nullptr)
    settings.rules.poll = [progress, cap](std::uint32_t pass) {
      progress->progress(static_cast<int>(std::min<std::uint32_t>(pass, INT_MAX)), cap);
      return progress->state() != vmr::VMR_CONTINUE;
    };
  // True only for a cancel. A stop gives false, so a stop requested before the passes lets the run
  // go on to propagate(), where poll reports it.
  auto cancelled = [progress](std::uint32_t passes) {
    if (progress == nullptr || progress->state() != vmr::VMR_CANCEL)
      return false;
    progress->setError("cancelled after " + std::to_string(passes) +
                       (passes == 1 ? " pass" : " passes"));
    return true;
  };

  // Declared outside the block so that they outlive it: the snapshots and colour classes are
  // released at its end, before the results are written.
  std::vector<std::uint32_t> numbers;
  plp::PropagationOutcome outcome;
  {
    // This snapshot holds the entries of both directions whatever the mode, because colouring and
    // numbering need them all.
    const plp::AdjacencySnapshot all(*graph, weight, threads);
    if (cancelled(0))
      return false;
    const plp::ColourClasses classes = plp::colourClasses(all, seed, threads);
    if (cancelled(0))
      return false;
    // Along one direction a node counts one side of its entries, and a change
    // concerns the nodes on the other side; the colouring and the numbering
    // of all entries still hold (classes free of neighbours, groups joined
    // through edges either way).
    std::unique_ptr<plp::AdjacencySnapshot> counted, dependents;
    if (settings.counted != plp::EntryDirection::all) {
      counted.reset(new plp::AdjacencySnapshot(*graph, weight, threads, settings.counted));
      // The opposite side of what is counted. With "out" and an edge a -> b, b counts a through
      // its incoming entries, so when a changes, a's outgoing entries lead to b, which has to be
      // looked at again.
      dependents.reset(new plp::AdjacencySnapshot(*graph, weight, threads,
                                                  settings.counted == plp::EntryDirection::incoming
                                                      ? plp::EntryDirection::outgoing
                                                      : plp::EntryDirection::incoming));
    }
    outcome = plp::propagate(counted ? *counted : all, dependents ? *dependents : all, classes,
                             seed, threads, settings.rules);
    // The host is asked again only if the passes were stopped. After a stop the run continues with
    // the labels reached so far; after a cancel it leaves here, before anything is written.
    if (outcome.stopped && cancelled(outcome.passes))
      return false;
    numbers = plp::numberLabelGroups(all, outcome.labels, threads);
  }
  // Reached only by runs that were neither refused nor cancelled, so otherwise the data set keeps
  // whatever it held under these names.
  if (dataSet != nullptr) {
    dataSet->set<unsigned int>("passes", outcome.passes);
    dataSet->set<bool>("converged", outcome.converged);
  }
  const std::vector<vmr::node> &nodes = graph->nodes();
  // numbers is indexed by position in graph->nodes(), so both must be walked in the same order. An
  // empty graph writes nothing.
  for (std::size_t i = 0; i < numbers.size() && i < nodes.size(); ++i)
    result->setNodeValue(nodes[i], numbers[i]);
  return true;
}

// The host is given the address of this object, so a factory has to live as long as the host may
// use it; the global one above does.
ParallelLabelPropagationFactory::ParallelLabelPropagationFactory() {
  vmr::PluginLister::registerPlugin(this);
}

ParallelLabelPropagationFactory::~ParallelLabelPropagationFactory() {}

// Each call makes a new object, and no pointer to it is kept here.
vmr::Plugin *ParallelLabelPropagationFactory::createPluginObject(vmr::PluginContext *context) {
  return new ParallelLabelPropagation(context);
}

} // namespace plp
