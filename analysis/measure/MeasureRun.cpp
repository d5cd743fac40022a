#include "analysis/measure/MeasureRun.h"

#include "analysis/Suggest.h"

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

void requireMeasure(const std::string &name) {
  const vmr::Plugin *info = vmr::PluginLister::pluginInformation(name);
  if (info == nullptr) {
    std::string closest = closestName(name, vmr::PluginLister::availablePlugins());
    throw MeasureError("no plug-in named '" + name + "' is loaded" +
                       (closest.empty() ? "" : "; did you mean '" + closest + "'?") +
                       " ('vemora plugins' lists those that are)");
  }
  if (dynamic_cast<const vmr::DoubleAlgorithm *>(info) == nullptr)
    throw MeasureError("'" + name + "' is a plug-in of the category '" + info->category() +
                       "', not a measure");
}

bool declaresParameter(const std::string &measure, const std::string &parameter,
                       const std::vector<std::string> &types) {
  const vmr::Plugin *info = vmr::PluginLister::pluginInformation(measure);
  const vmr::ParameterDescription *declared =
      info == nullptr ? nullptr : info->getParameters().find(parameter);
  for (const std::string &type : types)
    if (declared != nullptr && declared->typeName == type)
      return true;
  return false;
}

void requireParameter(const std::string &measure, const std::string &parameter,
                      const std::vector<std::string> &types, const std::string &option) {
  if (declaresParameter(measure, parameter, types))
    return;
  std::string wanted;
  for (const std::string &type : types)
    wanted += (wanted.empty() ? "" : " or ") + type;
  throw MeasureError("'" + measure + "' declares no parameter '" + parameter + "' of type " +
                     wanted + " (" + option +
                     "); 'vemora plugins' lists each measure's parameters");
}

std::vector<double> runMeasure(const std::string &name, const graphio::LoadedGraph &loaded,
                               vmr::DataSet &parameters, vmr::SimplePluginProgress *given) {
  vmr::Graph *graph = loaded.graph.get();
  vmr::DoubleProperty result(graph);
  parameters.set<vmr::DoubleProperty *>("result", &result);
  vmr::SimplePluginProgress own;
  vmr::SimplePluginProgress &progress = given != nullptr ? *given : own;
  vmr::AlgorithmContext context(graph, &parameters, &progress);
  std::unique_ptr<vmr::Plugin> plugin;
  try {
    plugin.reset(vmr::PluginLister::getPluginObject(name, &context));
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    throw MeasureError("'" + name + "' cannot be created: " + e.what());
  }
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  if (algorithm == nullptr)
    throw MeasureError("'" + name + "' is not an algorithm");
  std::string why;
  bool accepted = false, completed = false;
  try {
    accepted = algorithm->check(why);
    if (accepted)
      completed = algorithm->run() && progress.state() != vmr::VMR_CANCEL;
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    why = e.what();
  } catch (...) {
    why = "an exception that is not a std::exception";
  }
  if (!accepted)
    throw MeasureRefusal("'" + name + "' refused the graph" + (why.empty() ? "" : ": " + why));
  if (!completed) {
    std::string error = why.empty() ? progress.getError() : why;
    std::string message = "'" + name + "' failed" + (error.empty() ? "" : ": " + error);
    if (progress.state() == vmr::VMR_CANCEL)
      throw MeasureCancelled(message);
    throw MeasureError(message);
  }
  std::vector<double> values(loaded.nodeCount());
  for (unsigned int i = 0; i < loaded.nodeCount(); ++i)
    values[i] = result.getNodeValue(loaded.nodeAt(i));
  return values;
}

unsigned int chooseSeed(const std::optional<unsigned int> &requested) {
  if (requested) {
    vmr::setSeedOfRandomSequence(*requested);
  } else {
    vmr::clearSeedOfRandomSequence();
    vmr::initRandomSequence();
    vmr::setSeedOfRandomSequence(vmr::getSeedOfRandomSequence());
  }
  return vmr::getSeedOfRandomSequence();
}

} // namespace vmr::analysis
