#include "Summary.h"

#include "graphio/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace vmr::cli {

using analysis::PartitionStats;
using graphio::appendDouble;

namespace {

void line(std::string &out, const char *key, const std::string &value) {
  out += key;
  out += ':';
  out.append(19 - std::string_view(key).size(), ' ');
  out += value;
  out += '\n';
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

} // namespace

std::string summaryText(const RunSummary &s) {
  std::string out;
  line(out, "nodes", std::to_string(s.nodes));
  line(out, "edges", std::to_string(s.edges));
  if (s.partition) {
    const PartitionStats &p = *s.partition;
    line(out, "communities", std::to_string(p.communities));
    line(out, "largest community", std::to_string(p.largest));
    line(out, "singletons", std::to_string(p.singletons));
    line(out, "modularity", std::isnan(p.modularity) ? "n/a" : fixed(p.modularity, 6));
  }
  line(out, "seed", std::to_string(s.seed));
  line(out, "read time", fixed(s.readSeconds, 3) + " s");
  line(out, "run time", fixed(s.runSeconds, 3) + " s");
  return out;
}

std::string summaryJson(const RunSummary &s) {
  nlohmann::ordered_json j;
  j["command"] = s.command;
  j["algorithm"] = s.algorithm;
  j["input"] = s.input;
  j["nodes"] = s.nodes;
  j["edges"] = s.edges;
  if (s.partition) {
    const PartitionStats &p = *s.partition;
    j["communities"] = p.communities;
    j["largest_community"] = p.largest;
    j["singletons"] = p.singletons;
    if (std::isnan(p.modularity))
      j["modularity"] = nullptr;
    else
      j["modularity"] = p.modularity;
  }
  j["seed"] = s.seed;
  j["read_seconds"] = s.readSeconds;
  j["run_seconds"] = s.runSeconds;
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vmr::cli
