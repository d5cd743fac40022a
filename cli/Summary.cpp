/*
 * Turns a RunSummary into text or JSON. The text is built from summaryRows(), so a page that shows
 * the rows and the printed summary agree in keys, order and number format; the JSON is built
 * separately from the same fields, so a new field has to be added in both places. Optional fields
 * that are empty leave their rows and keys out.
 */
#include "cli/Summary.h"

#include "graphio/text/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace vmr::cli {

using analysis::PartitionStats;
using graphio::appendDouble;

namespace {

void line(std::string &out, const std::string &key, const std::string &value) {
  out += key;
  out += ':';
  // Values start in column 21: "nodes" gets 14 blanks after its colon. A key of 19 or more
  // characters, such as "unweighted modularity" with 21, gets one blank, and the test keeps the
  // unsigned subtraction from wrapping round.
  out.append(key.size() < 19 ? 19 - key.size() : 1, ' ');
  out += value;
  out += '\n';
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

} // namespace

std::vector<std::pair<std::string, std::string>> summaryRows(const RunSummary &s) {
  std::vector<std::pair<std::string, std::string>> rows;
  // NaN stands for a measure that is undefined; 0.5 gives "0.500000".
  auto measure = [](double v) { return std::isnan(v) ? std::string("n/a") : fixed(v, 6); };
  rows.emplace_back("nodes", std::to_string(s.nodes));
  rows.emplace_back("edges", std::to_string(s.edges));
  if (s.partition) {
    const PartitionStats &p = *s.partition;
    rows.emplace_back("communities", std::to_string(p.communities));
    rows.emplace_back("largest community", std::to_string(p.largest));
    rows.emplace_back("singletons", std::to_string(p.singletons));
    if (p.weighted) {
      rows.emplace_back("modularity", measure(p.modularity) + " (weighted)");
      rows.emplace_back("unweighted modularity", measure(p.unweightedModularity));
    } else {
      rows.emplace_back("modularity", measure(p.modularity));
    }
    // Nested in the partition's block, so truth without a partition yields no rows.
    if (s.truth) {
      rows.emplace_back("NMI to truth", measure(s.truth->nmi));
      rows.emplace_back("ARI to truth", measure(s.truth->adjustedRand));
    }
  }
  if (s.measureRan) {
    rows.emplace_back("algorithm", s.algorithm);
    rows.emplace_back("seed", std::to_string(s.seed));
  }
  if (s.passes)
    rows.emplace_back("passes", std::to_string(*s.passes));
  // Tests whether convergence was reported at all; the value itself is read by the dereference, so
  // a reported false still gives a "no" row.
  if (s.converged)
    rows.emplace_back("converged", *s.converged ? "yes" : "no");
  if (s.consensus) {
    rows.emplace_back("runs", std::to_string(s.consensus->runs));
    rows.emplace_back("runs NMI", measure(s.consensus->runsNmi));
    rows.emplace_back("consensus NMI", measure(s.consensus->consensusNmi));
  }
  rows.emplace_back("read time", fixed(s.readSeconds, 3) + " s");
  if (s.measureRan)
    rows.emplace_back("run time", fixed(s.runSeconds, 3) + " s");
  return rows;
}

std::string summaryText(const RunSummary &s) {
  std::string out;
  for (const auto &[key, value] : summaryRows(s))
    line(out, key, value);
  return out;
}

std::string summaryJson(const RunSummary &s) {
  // The ordered variant keeps keys in the order of insertion, so the order of the statements below
  // is the order in the output.
  nlohmann::ordered_json j;
  j["command"] = s.command;
  j["algorithm"] = s.algorithm;
  j["input"] = s.input;
  if (!s.delimiter.empty()) {
    j["delimiter"] = s.delimiter;
    j["header"] = s.headerLine;
  }
  if (s.lines.counted) {
    const graphio::LineCounts &l = s.lines;
    // Line number 0 means that no such line was met and becomes null; 3 stays 3.
    auto first = [](std::uint64_t line) {
      return line ? nlohmann::ordered_json(line) : nlohmann::ordered_json();
    };
    j["lines"] = {{"data", l.data},
                  {"header", l.header},
                  {"comment", l.comment},
                  {"blank", l.blank},
                  {"first_header", first(l.firstHeader)},
                  {"first_comment", first(l.firstComment)},
                  {"first_blank", first(l.firstBlank)}};
  }
  j["nodes"] = s.nodes;
  j["edges"] = s.edges;
  if (s.partition) {
    const PartitionStats &p = *s.partition;
    j["communities"] = p.communities;
    j["largest_community"] = p.largest;
    j["singletons"] = p.singletons;
    auto orNull = [](double v) { return std::isnan(v) ? nlohmann::json() : nlohmann::json(v); };
    j["modularity"] = orNull(p.modularity);
    j["modularity_weighted"] = p.weighted;
    if (p.weighted)
      j["unweighted_modularity"] = orNull(p.unweightedModularity);
    if (s.truth) {
      auto measure = [](double v) { return std::isnan(v) ? nlohmann::json() : nlohmann::json(v); };
      j["truth_nmi"] = measure(s.truth->nmi);
      j["truth_adjusted_rand"] = measure(s.truth->adjustedRand);
    }
  }
  // Unlike the text form, the JSON has the seed and run_seconds even when no measure ran.
  j["seed"] = s.seed;
  if (s.passes)
    j["passes"] = *s.passes;
  if (s.converged)
    j["converged"] = *s.converged;
  if (s.consensus) {
    j["runs"] = s.consensus->runs;
    j["runs_nmi"] = s.consensus->runsNmi;
    j["consensus_nmi"] = s.consensus->consensusNmi;

    j["runs_agreed"] = s.consensus->agreed;
  }
  j["read_seconds"] = s.readSeconds;
  j["run_seconds"] = s.runSeconds;
  // Paths may hold bytes that are not UTF-8; the replace handler substitutes them, where the
  // default one would make dump() throw.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vmr::cli
