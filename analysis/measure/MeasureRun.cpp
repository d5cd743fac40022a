/*
 * Creates a measure from the registry, asks its check() and runs it, turning what goes wrong into
 * a MeasureError. Both entry points put a local "result" property into the caller's set, build a
 * context from graph, set and progress, and create the plug-in on it. The values are copied out
 * before the property ends. chooseSeed() stands apart and must be called before the run it is
 * meant for.
 */
#include "analysis/measure/MeasureRun.h"

#include <vemora/Algorithm.h>
#include <vemora/DoubleProperty.h>
#include <vemora/PluginContext.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginProgress.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/RandomSequence.h>

#include <memory>
#include <new>

namespace vmr::analysis {

namespace {

// A new instance of the measure on the graph, with the parameters and the
// progress given.
std::unique_ptr<vmr::Plugin> createMeasure(const std::string &name,
                                           vmr::AlgorithmContext &context) {
  std::unique_ptr<vmr::Plugin> plugin;
  try {
    plugin.reset(vmr::PluginLister::getPluginObject(name, &context));
  } catch (const std::bad_alloc &) {
    // std::bad_alloc is a std::exception too, so it must be caught first to pass through
    // unchanged.
    throw;
  } catch (const std::exception &e) {
    throw MeasureError("'" + name + "' cannot be created: " + e.what());
  }
  // The cast gives null for a null plug-in as well, so callers may use their own cast without a
  // test.
  if (dynamic_cast<vmr::Algorithm *>(plugin.get()) == nullptr)
    throw MeasureError("'" + name + "' is not an algorithm");
  return plugin;
}

// check() of the algorithm; an exception from it is a refusal.
bool accepts(vmr::Algorithm &algorithm, std::string &why) {
  try {
    return algorithm.check(why);
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    why = e.what();
  } catch (...) {
    why = "an exception that is not a std::exception";
  }
  return false;
}

} // namespace

bool measureAccepts(const std::string &name, const graphio::LoadedGraph &loaded,
                    vmr::DataSet &parameters, std::string &why) {
  vmr::DoubleProperty result(loaded.graph.get());
  parameters.set<vmr::DoubleProperty *>("result", &result);
  vmr::SimplePluginProgress progress;
  vmr::AlgorithmContext context(loaded.graph.get(), &parameters, &progress);
  std::unique_ptr<vmr::Plugin> plugin = createMeasure(name, context);
  return accepts(*dynamic_cast<vmr::Algorithm *>(plugin.get()), why);
}

std::vector<double> runMeasure(const std::string &name, const graphio::LoadedGraph &loaded,
                               vmr::DataSet &parameters, vmr::SimplePluginProgress *given) {
  vmr::Graph *graph = loaded.graph.get();
  vmr::DoubleProperty result(graph);
  parameters.set<vmr::DoubleProperty *>("result", &result);
  vmr::SimplePluginProgress own;
  // A caller's progress object is used directly, so a cancel() on it reaches the running measure.
  vmr::SimplePluginProgress &progress = given != nullptr ? *given : own;
  vmr::AlgorithmContext context(graph, &parameters, &progress);
  std::unique_ptr<vmr::Plugin> plugin = createMeasure(name, context);
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  std::string why;
  if (!accepts(*algorithm, why))
    throw MeasureError("'" + name + "' refused the graph" + (why.empty() ? "" : ": " + why),
                       MeasureFault::Refused);
  bool completed = false;
  try {
    // A measure may return true although it was cancelled; that still counts as not completed.
    // Other states leave the decision to run().
    completed = algorithm->run() && progress.state() != vmr::VMR_CANCEL;
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    why = e.what();
  } catch (...) {
    why = "an exception that is not a std::exception";
  }
  if (!completed) {
    // The text of an exception goes before the error noted in the progress object.
    std::string error = why.empty() ? progress.getError() : why;
    std::string message = "'" + name + "' failed" + (error.empty() ? "" : ": " + error);
    if (progress.state() == vmr::VMR_CANCEL)
      throw MeasureError(message, MeasureFault::Cancelled);
    throw MeasureError(message);
  }
  std::vector<double> values(loaded.nodeCount());
  // Index i stands for the node nodeAt(i), which fixes the node order of the values.
  for (unsigned int i = 0; i < loaded.nodeCount(); ++i)
    values[i] = result.getNodeValue(loaded.nodeAt(i));
  return values;
}

unsigned int chooseSeed(const std::optional<unsigned int> &requested) {
  if (requested) {
    vmr::setSeedOfRandomSequence(*requested);
  } else {
    // Clearing comes first, so that a seed fixed by an earlier run is not taken again.
    vmr::clearSeedOfRandomSequence();
    vmr::initRandomSequence();
    vmr::setSeedOfRandomSequence(vmr::getSeedOfRandomSequence());
  }
  return vmr::getSeedOfRandomSequence();
}

} // namespace vmr::analysis
