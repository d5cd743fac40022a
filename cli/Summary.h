// The summary of a run: what `vemora communities` and `vemora run` print on
// standard error after the result, and write as JSON with --summary-json.
//
// Text form, one "key: value" line each (modularity with six decimals, "n/a"
// for a graph without edges; times in seconds with three):
//   nodes, edges, [communities, largest community, singletons, modularity,]
//   seed, read time, run time
// JSON form: an object with "command", "algorithm", "input", "nodes",
// "edges", ["communities", "largest_community", "singletons", "modularity"
// (null without edges),] "seed", "read_seconds", "run_seconds".
#ifndef VEMORA_CLI_SUMMARY_H
#define VEMORA_CLI_SUMMARY_H

#include "analysis/Partition.h"

#include <optional>
#include <string>

namespace vmr::cli {

struct RunSummary {
  std::string command;
  std::string algorithm;
  std::string input;
  unsigned int nodes = 0;
  unsigned int edges = 0;
  std::optional<analysis::PartitionStats> partition; // for communities only
  unsigned int seed = 0;
  double readSeconds = 0;
  double runSeconds = 0;
};

std::string summaryText(const RunSummary &summary);
std::string summaryJson(const RunSummary &summary);

} // namespace vmr::cli

#endif
