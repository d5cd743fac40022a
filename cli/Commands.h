// The commands of the program, each returning its exit status (ExitStatus.h)
// after reporting any failure on standard error as "vemora: ...".
//
// Every command first refuses an output that is the same file as one of its
// inputs or as its other output (graphio/output/SameFile.h, exit 2).
//
// communities and run share their steps: load the plug-ins, make sure the
// algorithm exists and is a measure, open the outputs (so that a bad output
// path fails before any work), read the input, seed the random sequence, run
// the algorithm on the graph, write the result, then the summary. With a
// ground truth (communities --truth), the table is read before the graph and
// the summary compares the result with it.
//
// compare reads two tables (graphio/table/CommunityTable.h) and prints the
// measures of analysis/partition/PartitionComparison.h. draw reads a graph, takes its
// communities from a table or from the algorithm, lays it out and writes the
// drawing (analysis/drawing/Drawing.h) in the format of the output's extension.
//
// --threads goes to the measure's "threads" parameter, the weights that
// --weights reads to its "weight" parameter; a measure that declares no such
// parameter, or refuses the thread count, is refused (exit 3) before
// anything is read (MeasureSetUp.h).
#ifndef VEMORA_CLI_COMMANDS_H
#define VEMORA_CLI_COMMANDS_H

#include "graphio/ReadOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace vmr::cli {

struct RunOptions {
  std::string algorithm = "Parallel Label Propagation";
  std::string input;
  std::string output = "-";
  std::string format;      // "" guesses from output
  std::string inputFormat; // "" guesses from input
  graphio::ReadOptions read;
  std::optional<unsigned int> seed;
  // Handed to the measure's "threads" parameter; none: its default.
  std::optional<unsigned int> threads;
  // Handed to the measure's "max_passes" and "variant" parameters.
  std::optional<unsigned int> maxPasses;
  std::string variant; // "" for the measure's default
  // A community table of initial labels (its nodes fixed with fixed), for the
  // measure's "initial" and "fixed"; "" for none.
  std::string initial;
  bool fixed = false;
  std::string mode; // for the measure's "mode"; "" for its default
  // communities only: more than 1 runs the measure that many times and
  // writes their consensus with each node's stability.
  unsigned int runs = 1;
  bool quiet = false;
  bool sync = true;                     // outputs flushed to disk before they are renamed
  std::string summaryJson;              // "" for none
  std::vector<std::string> pluginPaths; // empty for the defaults
  std::string truth;                    // communities only: a ground-truth table, "" for none
};

struct CompareOptions {
  std::string first, second;
  bool json = false;
};

struct DrawCommandOptions {
  std::string input;
  std::string output;
  std::string inputFormat; // "" guesses from input
  graphio::ReadOptions read;
  std::string communities; // a community table; "" runs the algorithm
  std::string algorithm = "Parallel Label Propagation";
  unsigned int seed = 1; // of the algorithm and of the layout
  // Handed to the measure's "threads" parameter; none: its default.
  std::optional<unsigned int> threads;
  bool whole = false;
  bool labels = false, noLabels = false; // node names always, never; neither: small graphs
  bool quiet = false;
  std::vector<std::string> pluginPaths;
  std::string commandLine; // shown in the HTML report
};

// `vemora communities`: values are community numbers, written as integers.
int runCommunities(const RunOptions &options);
// `vemora run`: any measure, values written as doubles.
int runMeasure(const RunOptions &options);
// `vemora compare A B`: how alike two community tables are.
int compareTables(const CompareOptions &options);
// `vemora draw INPUT -o OUT`: a picture (.svg, .png, .pdf) or report (.html).
int drawGraph(const DrawCommandOptions &options);
// `vemora plugins`.
int listPlugins(const std::vector<std::string> &pluginPaths, bool json);

} // namespace vmr::cli

#endif
