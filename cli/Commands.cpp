#include "cli/Commands.h"

#include "analysis/measure/MeasureRun.h"
#include "analysis/measure/PluginCatalog.h"
#include "analysis/measure/StartingLabels.h"
#include "analysis/partition/PartitionComparison.h"
#include "analysis/partition/TableMatching.h"
#include "cli/CommunityNumbers.h"
#include "cli/ExitStatus.h"
#include "cli/FailureReport.h"
#include "cli/Messages.h"
#include "cli/PluginSearch.h"
#include "cli/Progress.h"
#include "cli/Summary.h"
#include "graphio/Errors.h"
#include "graphio/GraphFile.h"
#include "graphio/output/OutputFile.h"
#include "graphio/table/CommunityTable.h"
#include "graphio/text/NumberText.h"

#include <vemora/DataSet.h>
#include <vemora/PluginLister.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>

namespace vmr::cli {

using analysis::describePlugins;
using analysis::partitionStats;
using analysis::writePluginList;
using graphio::FormatError;
using graphio::LoadedGraph;
using graphio::NodeResult;
using graphio::OutputError;
using graphio::OutputFile;
using graphio::OutputFormat;
using graphio::outputFormat;
using graphio::writeResult;

namespace {

using messages::say;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a measure that reports its passes said of them.
void readPassReport(const vmr::DataSet &parameters, RunSummary &summary) {
  unsigned int passes = 0;
  bool converged = false;
  if (parameters.get("passes", passes))
    summary.passes = passes;
  if (parameters.get("converged", converged))
    summary.converged = converged;
}

int runCommand(const RunOptions &options, bool communities) {
  try {
    PluginSearch search = loadRequestedPlugins(options.pluginPaths);
    if (vmr::PluginLister::availablePlugins().empty())
      throw analysis::MeasureError(noPluginLoaded(options.algorithm, search));
    analysis::requireMeasure(options.algorithm);
    if (options.threads)
      analysis::requireParameter(options.algorithm, "threads", {"unsigned int", "int"},
                                 "--threads");
    if (options.read.weights)
      analysis::requireParameter(options.algorithm, "weight", {"DoubleProperty"}, "--weights");
    if (options.maxPasses)
      analysis::requireParameter(options.algorithm, "max_passes", {"unsigned int", "int"},
                                 "--max-passes");
    if (!options.variant.empty())
      analysis::requireParameter(options.algorithm, "variant", {"string"}, "--variant");
    if (!options.initial.empty())
      analysis::requireParameter(options.algorithm, "initial", {"DoubleProperty"}, "--initial");
    if (options.fixed)
      analysis::requireParameter(options.algorithm, "fixed", {"BooleanProperty"}, "--fixed");
    if (!options.mode.empty())
      analysis::requireParameter(options.algorithm, "mode", {"string"}, "--mode");

    OutputFormat format = outputFormat(options.format, options.output);
    OutputFile output(options.output);
    std::unique_ptr<OutputFile> summaryFile;
    if (!options.summaryJson.empty())
      summaryFile = std::make_unique<OutputFile>(options.summaryJson);

    RunSummary summary;
    summary.command = communities ? "communities" : "run";
    summary.algorithm = options.algorithm;
    summary.input = options.input;

    // The ground truth is read first, so that a bad table fails before any work.
    std::optional<graphio::CommunityTable> truthTable;
    if (!options.truth.empty())
      truthTable = graphio::readCommunityTable(options.truth);
    std::optional<graphio::CommunityTable> initialTable;
    if (!options.initial.empty())
      initialTable = graphio::readCommunityTable(options.initial);

    auto started = std::chrono::steady_clock::now();
    Progress progress(!options.quiet && stderrIsTerminal());
    LoadedGraph graph =
        readGraphFile(options.input, options.inputFormat, options.read, say, &progress);
    progress.endReading();
    summary.readSeconds = secondsSince(started);
    summary.nodes = graph.nodeCount();
    summary.delimiter = graph.delimiter;
    summary.headerLine = graph.headerLine;
    summary.lines = graph.lines;
    summary.edges = graph.graph->numberOfEdges();

    const std::string inputName = options.input == "-" ? "<stdin>" : options.input;
    std::optional<analysis::Communities> truth;
    if (truthTable)
      truth = analysis::communitiesOfGraph(graph, *truthTable, inputName);
    std::unique_ptr<analysis::StartingLabels> start;
    if (initialTable) {
      std::vector<long long> labels =
          analysis::partialCommunitiesOfGraph(graph, *initialTable, inputName);
      std::vector<bool> fixed;
      if (options.fixed)
        for (long long label : labels)
          fixed.push_back(label >= 0);
      start = std::make_unique<analysis::StartingLabels>(graph, labels, fixed);
    }
    // Direction means nothing to an undirected graph.
    const bool directedMode = !options.mode.empty() && options.mode != "all";
    if (directedMode && !graph.directed)
      say(inputName + ": note: the graph is undirected; --mode " + options.mode + " is ignored");

    summary.seed = analysis::chooseSeed(options.seed);
    started = std::chrono::steady_clock::now();
    progress.startRunning(options.algorithm);
    NodeResult result;
    try {
      vmr::DataSet parameters;
      if (options.threads)
        parameters.set<unsigned int>("threads", *options.threads);
      if (graph.weights)
        parameters.set<vmr::DoubleProperty *>("weight", graph.weights.get());
      if (options.maxPasses)
        parameters.set<unsigned int>("max_passes", *options.maxPasses);
      if (!options.variant.empty())
        parameters.set<std::string>("variant", options.variant);
      if (start)
        start->addTo(parameters);
      if (directedMode && graph.directed)
        parameters.set<std::string>("mode", options.mode);
      result.values = analysis::runMeasure(options.algorithm, graph, parameters);
      readPassReport(parameters, summary);
    } catch (...) {
      progress.endRunning();
      throw;
    }
    progress.endRunning();
    summary.runSeconds = secondsSince(started);

    result.column = communities ? "community" : "value";
    result.integral = communities;
    if (communities) {
      requireCommunityNumbers(options.algorithm, graph, result.values);
      summary.partition = partitionStats(graph, result);
      if (truth)
        summary.truth = analysis::comparePartitions(
            analysis::communitiesFromValues(result.values).of, truth->of);
    }

    try {
      writeResult(output, format, graph, result);
    } catch (const FormatError &e) {
      throw OutputError(output.displayName() + ": " + e.what());
    }
    graphio::noteLeftOutColumns(format, graph, result, output.displayName(), say);
    output.commit();
    if (!options.quiet)
      std::cerr << summaryText(summary);
    if (summaryFile) {
      summaryFile->append(summaryJson(summary));
      summaryFile->commit();
    }
    return STATUS_OK;
  } catch (...) {
    return reportFailure();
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
    PluginSearch search = loadRequestedPlugins(pluginPaths);
    std::vector<analysis::PluginDescription> loaded = describePlugins();
    if (loaded.empty())
      say(noPluginFound(search));
    OutputFile output("-");
    writePluginList(output, loaded, json);
    output.commit();
    return STATUS_OK;
  } catch (...) {
    return reportFailure();
  }
}

} // namespace vmr::cli
