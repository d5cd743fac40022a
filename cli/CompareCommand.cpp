// `vemora compare A B [--json]`: reads two community tables, matches their
// nodes by name and prints how alike the partitions are, one "key: value"
// line each (nodes, NMI, VI, Rand, adjusted Rand, split-join distance; each
// value the shortest text that reads back to the same double, "n/a" where
// it is undefined), or with --json an object with the keys "nmi", "vi",
// "rand", "adjusted_rand", "split_join" (null where undefined).
#include "cli/Commands.h"

#include "analysis/partition/PartitionComparison.h"
#include "analysis/partition/TableMatching.h"
#include "cli/ExitStatus.h"
#include "cli/FailureReport.h"
#include "cli/Messages.h"
#include "graphio/Errors.h"
#include "graphio/output/OutputFile.h"
#include "graphio/table/CommunityTable.h"
#include "graphio/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <new>

namespace vmr::cli {

namespace {

std::string text(double v) {
  if (std::isnan(v))
    return "n/a";
  std::string out;
  graphio::appendDouble(out, v);
  return out;
}

nlohmann::json json(double v) {
  return std::isnan(v) ? nlohmann::json() : nlohmann::json(v);
}

} // namespace

int compareTables(const CompareOptions &options) {
  using messages::say;
  CommandStage stage;
  try {
    stage.set(options.first, "reading");
    graphio::CommunityTable first = graphio::readCommunityTable(options.first);
    stage.set(options.second, "reading");
    graphio::CommunityTable second = graphio::readCommunityTable(options.second);
    stage.set("", "comparing");
    analysis::MatchedPartitions matched = analysis::matchTables(first, second);
    analysis::PartitionComparison c = analysis::comparePartitions(matched.first, matched.second);

    std::string out;
    if (options.json) {
      nlohmann::ordered_json j;
      j["nmi"] = json(c.nmi);
      j["vi"] = json(c.vi);
      j["rand"] = json(c.rand);
      j["adjusted_rand"] = json(c.adjustedRand);
      j["split_join"] = json(c.splitJoin);
      out = j.dump(2) + "\n";
    } else {
      auto line = [&out](const std::string &key, const std::string &value) {
        out += key + ":" + std::string(22 - key.size(), ' ') + value + "\n";
      };
      line("nodes", std::to_string(first.size()));
      line("NMI", text(c.nmi));
      line("VI", text(c.vi));
      line("Rand", text(c.rand));
      line("adjusted Rand", text(c.adjustedRand));
      line("split-join distance", text(c.splitJoin));
    }
    graphio::OutputFile output("-");
    output.append(out);
    output.commit();
    return STATUS_OK;
  } catch (...) {
    return reportFailure(stage);
  }
}

} // namespace vmr::cli
