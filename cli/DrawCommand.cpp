// `vemora draw INPUT -o OUT`: loads the plug-ins (unless a community table is
// given), opens the output (so that a bad path fails before any work), reads
// the table, then the graph; takes the communities from the table or runs
// the algorithm with the seed; draws (analysis/drawing/Drawing.h, the same seed for
// the layout) and writes the picture in the format of OUT's extension, or
// the report page for .html; then the summary on standard error, unless
// quiet. A graph drawn as its community graph is said so on standard error.
// --threads and --weights go to the measure's parameters as for
// communities, refused (exit 3) before reading when it declares none.
#include "cli/Commands.h"

#include "analysis/drawing/Drawing.h"
#include "analysis/drawing/Picture.h"
#include "analysis/measure/MeasureRequest.h"
#include "analysis/partition/Partition.h"
#include "analysis/partition/TableMatching.h"
#include "cli/ExitStatus.h"
#include "cli/FailureReport.h"
#include "cli/MeasureSetUp.h"
#include "cli/Messages.h"
#include "cli/Summary.h"
#include "graphio/Errors.h"
#include "graphio/GraphFile.h"
#include "graphio/output/OutputFile.h"
#include "graphio/output/SameFile.h"
#include "graphio/table/CommunityTable.h"

#include <chrono>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>

namespace vmr::cli {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The report page's text: the input, where the communities came from, the
// summary, and how the picture was made.
analysis::ReportText reportText(const analysis::Drawing &drawing, const RunSummary &summary,
                                const DrawCommandOptions &options) {
  analysis::ReportText text;
  text.title = summary.input;
  text.command = options.commandLine;
  text.summary.emplace_back("input", summary.input);
  text.summary.emplace_back("communities from", options.communities.empty()
                                                    ? "'" + options.algorithm + "'"
                                                    : options.communities);
  for (auto &row : summaryRows(summary))
    text.summary.push_back(std::move(row));
  text.summary.emplace_back("drawing", drawing.communityGraph ? "community graph" : "every node");
  text.summary.emplace_back("layout", "Graphviz sfdp, seed " + std::to_string(options.seed));
  return text;
}

} // namespace

int drawGraph(const DrawCommandOptions &options) {
  using messages::say;
  CommandStage stage;
  try {
    graphio::refuseSameFiles({{options.input, "input"}, {options.communities, "community table"}},
                             {{options.output, "output"}});
    bool fromTable = !options.communities.empty();
    std::optional<analysis::MeasureRequest> request;
    if (!fromTable)
      request = checkedRequest(options.algorithm, options.pluginPaths, options.seed,
                               options.threads, options.read.weights);
    std::optional<analysis::PictureFormat> format = analysis::pictureFormatOf(options.output);
    if (!format)
      throw graphio::OutputError(options.output +
                                 ": the picture format comes from the extension: .svg, .png, "
                                 ".pdf or .html");
    graphio::OutputFile output(options.output);
    std::optional<graphio::CommunityTable> table;
    stage.set(options.communities, "reading");
    if (fromTable)
      table = graphio::readCommunityTable(options.communities);

    RunSummary summary;
    summary.command = "draw";
    summary.algorithm = fromTable ? "" : options.algorithm;
    summary.input = options.input == "-" ? "<stdin>" : options.input;
    summary.measureRan = !fromTable;
    stage.set(options.input, "reading");
    auto started = std::chrono::steady_clock::now();
    graphio::LoadedGraph graph = graphio::readGraphFile(options.input, options.inputFormat,
                                                        options.read, messages::say, nullptr);
    summary.readSeconds = secondsSince(started);
    summary.nodes = graph.nodeCount();
    summary.edges = graph.graph->numberOfEdges();

    analysis::Communities communities;
    graphio::NodeResult result;
    if (fromTable) {
      communities = analysis::communitiesOfGraph(graph, *table, summary.input);
      result.values.assign(communities.of.begin(), communities.of.end());
    } else {
      stage.set(options.input, "running '" + options.algorithm + "'");
      started = std::chrono::steady_clock::now();
      analysis::MeasureResult measured = request->run(graph);
      summary.runSeconds = secondsSince(started);
      summary.seed = measured.seed;
      readPassReport(measured, summary);
      communities = measured.communities(graph);
      result.values = std::move(measured.values);
    }
    summary.partition = analysis::partitionStats(graph, result);

    stage.set(options.input, "drawing");
    analysis::DrawOptions drawOptions;
    drawOptions.seed = options.seed;
    drawOptions.whole = options.whole;
    drawOptions.words = messages::optionFor;
    drawOptions.names = options.labels     ? analysis::NodeNames::Always
                        : options.noLabels ? analysis::NodeNames::Never
                                           : analysis::NodeNames::Auto;
    analysis::Drawing drawing = analysis::drawGraph(graph, communities, drawOptions);
    if (drawing.communityGraph)
      say("note: " + drawing.note);

    stage.set(output.displayName(), "writing");
    analysis::writePicture(output, *format, drawing, graph, communities,
                           reportText(drawing, summary, options));
    output.commit();
    if (!options.quiet)
      std::cerr << summaryText(summary);
    return STATUS_OK;
  } catch (...) {
    // Any other failure is the layout's or the painting's.
    return reportFailure(stage, "drawing failed");
  }
}

} // namespace vmr::cli
