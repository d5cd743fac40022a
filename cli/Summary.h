// The summary of a run: what `vemora communities` and `vemora run` print on
// standard error after the result, and write as JSON with --summary-json.
//
// Text form, one "key: value" line each (modularity with six decimals, "n/a"
// for a graph without edges; times in seconds with three; after --weights
// the modularity is the weighted one, marked "(weighted)", and the
// unweighted one follows as "unweighted modularity"):
//   nodes, edges, [communities, largest community, singletons, modularity,
//   [NMI to truth, ARI to truth (adjusted Rand index; "n/a" where it is
//   undefined)],] [algorithm, seed (when a measure ran),] [passes,
//   converged ("yes" or "no"; when the measure reports them),] [runs,
//   runs NMI, consensus NMI (after --runs),] read time,
//   [run time]
// JSON form: an object with "command", "algorithm", "input", ["delimiter"
// ("tab", "comma" or "space") and "header" (whether the first data line was
// a header), "lines" (how each line was taken: "data", "header", "comment",
// "blank", and "first_header", "first_comment", "first_blank", the first
// line of each kind skipped, null when none), for edge lists only,] "nodes", "edges",
// ["communities", "largest_community", "singletons", "modularity" (null without edges),
// "modularity_weighted" (whether it counts the weights), ["unweighted_modularity"
// when it does,]
// ["truth_nmi", "truth_adjusted_rand" (null where undefined)],] "seed",
// ["passes", "converged" (a boolean),] ["runs", "runs_nmi",
// "consensus_nmi", "runs_agreed" (after --runs),]
// "read_seconds", "run_seconds".
#ifndef VEMORA_CLI_SUMMARY_H
#define VEMORA_CLI_SUMMARY_H

#include "analysis/partition/Partition.h"
#include "analysis/partition/PartitionComparison.h"
#include "graphio/graph/LineCounts.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vmr::cli {

// What --runs adds: the number of runs, the mean NMI over their pairs and
// of each to the consensus, and whether they all agreed.
struct ConsensusSummary {
  unsigned int runs = 0;
  double runsNmi = 1;
  double consensusNmi = 1;
  bool agreed = true;
};

struct RunSummary {
  std::string command;
  std::string algorithm;
  std::string input;
  std::string delimiter; // "" when the input is no edge list
  bool headerLine = false;
  graphio::LineCounts lines; // for the formats read line by line
  unsigned int nodes = 0;
  unsigned int edges = 0;
  std::optional<analysis::PartitionStats> partition;  // for communities only
  std::optional<analysis::PartitionComparison> truth; // against --truth
  bool measureRan = true; // false when the communities came from a table
  // As the measure reports them, when it does.
  std::optional<unsigned int> passes;
  std::optional<bool> converged;
  std::optional<ConsensusSummary> consensus;
  unsigned int seed = 0;
  double readSeconds = 0;
  double runSeconds = 0;
};

// The text form's lines as (key, value) pairs, for pages that show them.
std::vector<std::pair<std::string, std::string>> summaryRows(const RunSummary &summary);
std::string summaryText(const RunSummary &summary);
std::string summaryJson(const RunSummary &summary);

} // namespace vmr::cli

#endif
