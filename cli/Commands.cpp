/*
 * Runs one measure on a graph file and writes its value for each node, or lists the plug-ins that
 * load. Both measure commands go through runCommand and differ in one flag, which adds the check
 * of the values as communities, their statistics and the comparison with a ground truth. Control
 * passes from the checked request and the outputs to the side tables, the graph, the run and the
 * result table, while the steps fill one RunSummary that is printed at the end. A failure travels
 * as an exception to the command's last handler, where reportFailure gives the exit status.
 */
#include "cli/Commands.h"

#include "analysis/measure/ConsensusRun.h"
#include "analysis/measure/MeasureRequest.h"
#include "analysis/measure/PluginCatalog.h"
#include "analysis/measure/StartingLabels.h"
#include "analysis/partition/PartitionComparison.h"
#include "analysis/partition/TableMatching.h"
#include "cli/ExitStatus.h"
#include "cli/FailureReport.h"
#include "cli/MeasureSetUp.h"
#include "cli/Messages.h"
#include "cli/PluginSearch.h"
#include "cli/Progress.h"
#include "cli/Summary.h"
#include "graphio/Errors.h"
#include "graphio/GraphFile.h"
#include "graphio/output/OutputFile.h"
#include "graphio/output/SameFile.h"
#include "graphio/table/CommunityTable.h"
#include "graphio/text/NumberText.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace vmr::cli {

using analysis::describePlugins;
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

// The steady clock keeps these durations right when the system's time is changed during a run.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The parameters whose values come from the graph: the labels to start
// from and the nodes that keep them, made from --initial's table, and the
// direction of --mode, which a directed graph only takes.
std::vector<std::pair<std::string, std::vector<std::string>>>
graphParameters(const RunOptions &options) {
  // Names and type names only: the request is checked before the graph is read, so the values do
  // not exist yet and are supplied just before the run.
  std::vector<std::pair<std::string, std::vector<std::string>>> slots;
  if (!options.initial.empty())
    slots.push_back({"initial", {"DoubleProperty"}});
  if (options.fixed)
    slots.push_back({"fixed", {"BooleanProperty"}});
  if (!options.mode.empty())
    slots.push_back({"mode", {"string"}});
  return slots;
}

int runCommand(const RunOptions &options, bool communities) {
  // Declared outside the try block so that the handler can still tell which step failed, and on
  // what.
  CommandStage stage;
  try {
    // Comes before any OutputFile is made, so that an output naming one of the inputs is refused
    // before the output is touched.
    graphio::refuseSameFiles({{options.input, "input"},
                              {options.truth, "ground truth"},
                              {options.initial, "initial labels"}},
                             {{options.output, "output"}, {options.summaryJson, "summary"}});
    // An option that was not given adds no entry here.
    std::vector<analysis::MeasureParameter> further;
    if (options.maxPasses)
      further.push_back(
          {"max_passes", static_cast<long long>(*options.maxPasses), {"unsigned int", "int"}});
    if (!options.variant.empty())
      further.push_back({"variant", options.variant, {"string"}});
    analysis::MeasureRequest request =
        checkedRequest(options.algorithm, options.pluginPaths, options.seed, options.threads,
                       options.read.weights, std::move(further), graphParameters(options));

    OutputFormat format = outputFormat(options.format, options.output);
    OutputFile output(options.output, options.sync);
    if (options.runs > 1 && format != OutputFormat::Tsv && format != OutputFormat::Csv &&
        format != OutputFormat::Json)
      say(output.displayName() + ": note: the stability column of --runs is written to tsv, "
                                 "csv and json tables only");
    // Made before the long work but committed last; the pointer stays null when no summary file
    // was asked for.
    std::unique_ptr<OutputFile> summaryFile;
    if (!options.summaryJson.empty())
      summaryFile = std::make_unique<OutputFile>(options.summaryJson, options.sync);

    RunSummary summary;
    summary.command = communities ? "communities" : "run";
    summary.algorithm = options.algorithm;
    summary.input = options.input;

    // The ground truth is read first, so that a bad table fails before any work.
    std::optional<graphio::CommunityTable> truthTable;
    stage.set(options.truth, "reading");
    if (!options.truth.empty())
      truthTable = graphio::readCommunityTable(options.truth);
    std::optional<graphio::CommunityTable> initialTable;
    if (!options.initial.empty())
      initialTable = graphio::readCommunityTable(options.initial);

    stage.set(options.input, "reading");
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
      // A negative label marks a node the table gives no community: labels 4, -1, 0 make fixed
      // true, false, true. Without --fixed the vector stays empty.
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

    // The callback holds a reference to `start`, not a copy, so `start` must live until the run
    // below is over.
    if (start)
      request.fillFromGraph = [&start](vmr::DataSet &set) { start->addTo(set); };
    // Added only now because the direction is known only once the graph is read; `all` and an
    // undirected graph leave the parameter out.
    if (directedMode && graph.directed)
      request.parameters.push_back({"mode", options.mode, {"string"}});
    stage.set(options.input, "running '" + options.algorithm + "'");
    started = std::chrono::steady_clock::now();
    progress.startRunning(options.algorithm);
    analysis::MeasureResult measured;
    std::optional<analysis::ConsensusOutcome> consensus;
    // Progress lives inside the outer try block, out of reach of its handler, so the display is
    // ended here before the failure is reported. The bare throw keeps the exception's type for
    // that report.
    try {
      if (options.runs > 1) {
        consensus = analysis::runConsensus(request, graph, options.runs);
        // The consensus is put in the form of a single run's result, so that the steps below serve
        // both cases.
        measured.measure = options.algorithm;
        measured.seed = consensus->seed;
        measured.values.assign(consensus->communities.begin(), consensus->communities.end());
      } else {
        measured = request.run(graph);
      }
    } catch (...) {
      progress.endRunning();
      throw;
    }
    progress.endRunning();
    summary.runSeconds = secondsSince(started);
    summary.seed = measured.seed;
    readPassReport(measured, summary);

    if (communities) {
      // The communities themselves only for the comparison (a table of every
      // label, 0.03 to 0.3 s for 10^6 nodes); the check always.
      measured.checkCommunities(graph);
      summary.partition = measured.statistics(graph);
      if (truth)
        summary.truth = analysis::comparePartitions(measured.communities(graph).of, truth->of);
    }
    // Moves the values out of `measured`: whatever reads them, such as the check, the statistics
    // and the comparison above, has to come before this line.
    NodeResult result{communities ? "community" : "value", communities, std::move(measured.values)};
    if (consensus) {
      result.secondColumn = "stability";
      result.second = consensus->stability;
      summary.consensus = ConsensusSummary{options.runs, consensus->runsNmi,
                                           consensus->consensusNmi, consensus->agreed};
    }

    stage.set(output.displayName(), "writing");
    try {
      // A FormatError raised here concerns the table being written, so it is turned into an
      // OutputError that names the output.
      writeResult(output, format, graph, result);
    } catch (const FormatError &e) {
      throw OutputError(output.displayName() + ": " + e.what());
    }
    graphio::noteLeftOutColumns(format, graph, result, output.displayName(), say);
    // The table is committed before any summary appears, so a failed commit prints none. If the
    // summary file fails afterwards, the command reports failure although the table is already
    // committed.
    output.commit();
    if (!options.quiet)
      std::cerr << summaryText(summary);
    if (summaryFile) {
      summaryFile->append(summaryJson(summary));
      summaryFile->commit();
    }
    return STATUS_OK;
  } catch (...) {
    return reportFailure(stage);
  }
}

} // namespace

int runCommunities(const RunOptions &options) {
  return runCommand(options, true);
}

// The values go to the table unchecked, in a column named `value`, and the summary gets no
// partition statistics.
int runMeasure(const RunOptions &options) {
  return runCommand(options, false);
}

int listPlugins(const std::vector<std::string> &pluginPaths, bool json) {
  try {
    // Loading has to come first, since describePlugins takes no paths and describes what is loaded
    // by then.
    PluginSearch search = loadRequestedPlugins(pluginPaths);
    std::vector<analysis::PluginDescription> loaded = describePlugins();
    // Finding no plug-in is not a failure: the message is given, the empty list is still written
    // and the status is STATUS_OK.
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
