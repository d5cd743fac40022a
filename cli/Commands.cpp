#include "Commands.h"

#include "graphio/Errors.h"
#include "ExitStatus.h"
#include "graphio/GraphFile.h"
#include "graphio/NumberText.h"
#include "graphio/OutputFile.h"
#include "analysis/PluginCatalog.h"
#include "Progress.h"
#include "Summary.h"

#include <vemora/Algorithm.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/PluginContext.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginProgress.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/RandomSequence.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>

namespace vmr::cli {

using analysis::defaultPluginDirectories;
using analysis::describePlugins;
using analysis::loadPlugins;
using analysis::partitionStats;
using analysis::writePluginList;
using graphio::FormatError;
using graphio::InputError;
using graphio::LoadedGraph;
using graphio::NodeResult;
using graphio::OutputError;
using graphio::OutputFile;
using graphio::OutputFormat;
using graphio::appendDouble;
using graphio::inputFormat;
using graphio::isWholeNumber;
using graphio::outputFormat;
using graphio::writeResult;

namespace {

void say(const std::string &text) {
  std::cerr << "vemora: " << text << '\n';
}

void warn(const std::string &text) {
  std::cerr << "vemora: warning: " << text << '\n';
}

void note(const std::string &text) {
  std::cerr << "vemora: " << text << '\n';
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A failure of the algorithm step, reported with STATUS_ALGORITHM_FAILED.
struct AlgorithmFailure {
  std::string message;
};

void loadRequestedPlugins(const std::vector<std::string> &paths) {
  loadPlugins(paths.empty() ? defaultPluginDirectories() : paths, warn);
}

void requireMeasure(const std::string &name) {
  const vmr::Plugin *info = vmr::PluginLister::pluginInformation(name);
  if (info == nullptr)
    throw AlgorithmFailure{"no plug-in named '" + name +
                           "' is loaded ('vemora plugins' lists those that are)"};
  if (dynamic_cast<const vmr::DoubleAlgorithm *>(info) == nullptr)
    throw AlgorithmFailure{"'" + name + "' is a plug-in of the category '" + info->category() +
                           "', not a measure"};
}

// Runs the measure on the graph; the values, in node order.
std::vector<double> runAlgorithm(const std::string &name, const LoadedGraph &loaded) {
  vmr::Graph *graph = loaded.graph.get();
  vmr::DoubleProperty result(graph);
  vmr::DataSet dataSet;
  dataSet.set<vmr::DoubleProperty *>("result", &result);
  vmr::SimplePluginProgress progress;
  vmr::AlgorithmContext context(graph, &dataSet, &progress);
  std::unique_ptr<vmr::Plugin> plugin;
  try {
    plugin.reset(vmr::PluginLister::getPluginObject(name, &context));
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    throw AlgorithmFailure{"'" + name + "' cannot be created: " + e.what()};
  }
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin.get());
  if (algorithm == nullptr)
    throw AlgorithmFailure{"'" + name + "' is not an algorithm"};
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
    throw AlgorithmFailure{"'" + name + "' refused the graph" + (why.empty() ? "" : ": " + why)};
  if (!completed) {
    std::string error = why.empty() ? progress.getError() : why;
    throw AlgorithmFailure{"'" + name + "' failed" + (error.empty() ? "" : ": " + error)};
  }
  std::vector<double> values(loaded.nodeCount());
  for (unsigned int i = 0; i < loaded.nodeCount(); ++i)
    values[i] = result.getNodeValue(loaded.nodeAt(i));
  return values;
}

// The seed of this run. Without --seed one is drawn now and then fixed, so
// the algorithm's own set-up of the random sequence uses it too and the
// summary names the seed that repeats the run.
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

int runCommand(const RunOptions &options, bool communities) {
  try {
    loadRequestedPlugins(options.pluginPaths);
    requireMeasure(options.algorithm);

    OutputFormat format = outputFormat(options.format, options.output);
    OutputFile output(options.output);
    std::unique_ptr<OutputFile> summaryFile;
    if (!options.summaryJson.empty())
      summaryFile = std::make_unique<OutputFile>(options.summaryJson);

    RunSummary summary;
    summary.command = communities ? "communities" : "run";
    summary.algorithm = options.algorithm;
    summary.input = options.input;

    auto started = std::chrono::steady_clock::now();
    Progress progress(!options.quiet && stderrIsTerminal());
    LoadedGraph graph = readGraphFile(
        options.input, inputFormat(options.inputFormat, options.input), options.read, note,
        &progress);
    progress.endReading();
    summary.readSeconds = secondsSince(started);
    summary.nodes = graph.nodeCount();
    summary.edges = graph.graph->numberOfEdges();

    summary.seed = chooseSeed(options.seed);
    started = std::chrono::steady_clock::now();
    progress.startRunning(options.algorithm);
    NodeResult result;
    try {
      result.values = runAlgorithm(options.algorithm, graph);
    } catch (...) {
      progress.endRunning();
      throw;
    }
    progress.endRunning();
    summary.runSeconds = secondsSince(started);

    result.column = communities ? "community" : "value";
    result.integral = communities;
    if (communities) {
      for (unsigned int i = 0; i < graph.nodeCount(); ++i)
        if (!isWholeNumber(result.values[i])) {
          std::string value;
          appendDouble(value, result.values[i]);
          throw AlgorithmFailure{"'" + options.algorithm + "' gave node '" +
                                 std::string(graph.name(i)) + "' the value " + value +
                                 ", not a community number ('vemora run' writes any measure)"};
        }
      summary.partition = partitionStats(graph, result);
    }

    try {
      writeResult(output, format, graph, result);
    } catch (const FormatError &e) {
      throw OutputError(output.displayName() + ": " + e.what());
    }
    output.commit();
    if (!options.quiet)
      std::cerr << summaryText(summary);
    if (summaryFile) {
      summaryFile->append(summaryJson(summary));
      summaryFile->commit();
    }
    return STATUS_OK;
  } catch (const InputError &e) {
    say(e.describe());
    return STATUS_BAD_INPUT;
  } catch (const OutputError &e) {
    say(e.what());
    return STATUS_OUTPUT_FAILED;
  } catch (const AlgorithmFailure &e) {
    say(e.message);
    return STATUS_ALGORITHM_FAILED;
  } catch (const std::bad_alloc &) {
    say("out of memory");
    return STATUS_OUTPUT_FAILED;
  }
}

} // namespace

int runCommunities(const RunOptions &options) {
  return runCommand(options, true);
}

int runMeasure(const RunOptions &options) {
  return runCommand(options, false);
}

int listPlugins(const std::vector<std::string> &pluginPaths, bool json) {
  try {
    loadRequestedPlugins(pluginPaths);
    OutputFile output("-");
    writePluginList(output, describePlugins(), json);
    output.commit();
    return STATUS_OK;
  } catch (const OutputError &e) {
    say(e.what());
    return STATUS_OUTPUT_FAILED;
  }
}

} // namespace vmr::cli
