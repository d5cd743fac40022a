// The commands of the program, each returning its exit status (ExitStatus.h)
// after reporting any failure on standard error as "vemora: ...".
//
// communities and run share their steps: load the plug-ins, make sure the
// algorithm exists and is a measure, open the outputs (so that a bad output
// path fails before any work), read the input, seed the random sequence, run
// the algorithm on the graph, write the result, then the summary.
#ifndef VEMORA_CLI_COMMANDS_H
#define VEMORA_CLI_COMMANDS_H

#include "graphio/ReadOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace vmr::cli {

struct RunOptions {
  std::string algorithm = "Label Propagation";
  std::string input;
  std::string output = "-";
  std::string format;      // "" guesses from output
  std::string inputFormat; // "" guesses from input
  graphio::ReadOptions read;
  std::optional<unsigned int> seed;
  bool quiet = false;
  std::string summaryJson;              // "" for none
  std::vector<std::string> pluginPaths; // empty for the defaults
};

// `vemora communities`: values are community numbers, written as integers.
int runCommunities(const RunOptions &options);
// `vemora run`: any measure, values written as doubles.
int runMeasure(const RunOptions &options);
// `vemora plugins`.
int listPlugins(const std::vector<std::string> &pluginPaths, bool json);

} // namespace vmr::cli

#endif
