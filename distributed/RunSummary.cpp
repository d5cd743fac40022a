/*
 * Turns a filled RunSummary into text, either as aligned lines for a reader or as one JSON object.
 * Both forms take their per-edge figures from the same helper, which pairs a per-rank vector with
 * the edge shares. The text reduces the memory and traffic vectors to their largest value, while
 * the JSON keeps them whole. Neither form changes the summary.
 */
#include "distributed/RunSummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vmr::distributed {

namespace {

// Values line up after 20 characters for keys of up to 18: "nodes" is followed by 14 spaces,
// "largest community" by 2. A longer key, such as "unweighted modularity" with 21, gets one space
// and its value stands further right.
void line(std::string &out, const std::string &key, const std::string &value) {
  out += key;
  out += ':';
  out.append(key.size() < 19 ? 19 - key.size() : 1, ' ');
  out += value;
  out += '\n';
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Binary units: 1572864 bytes give "1.5 MiB".
std::string mebibytes(std::uint64_t bytes) {
  return fixed(static_cast<double>(bytes) / (1 << 20), 1) + " MiB";
}

// The most bytes per edge of its share over the processes.
double bytesPerEdge(const std::vector<std::uint64_t> &bytes, const RunSummary &s) {
  double most = 0;
  // Stops at the shorter list and passes over ranks with no edges, which would divide by zero.
  // Bytes {800, 900} over shares {100, 50} give 8 and 18, so 18; with no usable rank the result
  // stays 0.
  for (std::size_t r = 0; r < bytes.size() && r < s.shareEdges.size(); ++r)
    if (s.shareEdges[r] > 0)
      most = std::max(most, static_cast<double>(bytes[r]) / static_cast<double>(s.shareEdges[r]));
  return most;
}

// An empty list has no maximum element to dereference, hence the 0.
std::uint64_t largestOf(const std::vector<std::uint64_t> &values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

std::string summaryText(const RunSummary &s) {
  std::string out;
  line(out, "nodes", std::to_string(s.nodes));
  line(out, "edges", std::to_string(s.edges));
  line(out, "communities", std::to_string(s.communities));
  line(out, "largest community", std::to_string(s.largest));
  line(out, "singletons", std::to_string(s.singletons));
  // NaN marks a modularity that has no value.
  auto measure = [](double v) { return std::isnan(v) ? std::string("n/a") : fixed(v, 6); };
  if (s.weightedModularity) {
    line(out, "modularity", measure(s.modularity) + " (weighted)");
    line(out, "unweighted modularity", measure(s.unweightedModularity));
  } else {
    line(out, "modularity", measure(s.modularity));
  }
  line(out, "algorithm", "Parallel Label Propagation");
  line(out, "seed", std::to_string(s.seed));
  line(out, "passes", std::to_string(s.passes));
  line(out, "converged", s.converged ? "yes" : "no");
  line(out, "read time", fixed(s.readSeconds, 3) + " s");
  line(out, "run time", fixed(s.runSeconds, 3) + " s");
  line(out, "processes", std::to_string(s.processes));
  line(out, "threads", std::to_string(s.threads) + " per process");
  // The two figures are separate maxima and may come from different ranks: the process with the
  // most memory need not have the most per edge.
  line(out, "peak memory",
       mebibytes(largestOf(s.peakMemory)) + " (largest process), at most " +
           fixed(bytesPerEdge(s.peakMemory, s), 1) + " bytes per edge of a share");
  line(out, "read peak memory",
       mebibytes(largestOf(s.readPeakMemory)) + " (largest process), at most " +
           fixed(bytesPerEdge(s.readPeakMemory, s), 1) + " bytes per edge of a share");
  line(out, "graph memory",
       mebibytes(largestOf(s.graphBytes)) + " (largest process), " +
           fixed(bytesPerEdge(s.graphBytes, s), 1) + " bytes per edge of its share");
  line(out, "sent per pass", mebibytes(largestOf(s.sentPerPass)) + " (largest process)");
  return out;
}

// ordered_json keeps insertion order, so the order of these assignments is the order of the keys
// in the output.
std::string summaryJson(const RunSummary &s) {
  nlohmann::ordered_json j;
  j["command"] = "communities";
  j["algorithm"] = "Parallel Label Propagation";
  j["input"] = s.input;
  // An empty delimiter means no edge list, and then both keys are left out.
  if (!s.delimiter.empty()) {
    j["delimiter"] = s.delimiter;
    j["header"] = s.headerLine;
  }
  j["nodes"] = s.nodes;
  j["edges"] = s.edges;
  j["communities"] = s.communities;
  j["largest_community"] = s.largest;
  j["singletons"] = s.singletons;
  auto orNull = [](double v) { return std::isnan(v) ? nlohmann::json() : nlohmann::json(v); };
  j["modularity"] = orNull(s.modularity);
  j["modularity_weighted"] = s.weightedModularity;
  if (s.weightedModularity)
    j["unweighted_modularity"] = orNull(s.unweightedModularity);
  j["seed"] = s.seed;
  j["passes"] = s.passes;
  j["converged"] = s.converged;
  j["read_seconds"] = s.readSeconds;
  j["run_seconds"] = s.runSeconds;
  j["processes"] = s.processes;
  j["threads"] = s.threads;
  j["share_edges"] = s.shareEdges;
  j["peak_memory_bytes"] = s.peakMemory;
  j["read_peak_memory_bytes"] = s.readPeakMemory;
  j["graph_bytes"] = s.graphBytes;
  j["bytes_sent_per_pass"] = s.sentPerPass;
  j["peak_bytes_per_edge"] = bytesPerEdge(s.peakMemory, s);
  j["read_peak_bytes_per_edge"] = bytesPerEdge(s.readPeakMemory, s);
  j["graph_bytes_per_edge"] = bytesPerEdge(s.graphBytes, s);
  // The input path may hold bytes that are not UTF-8; with the replace handler dump substitutes
  // them instead of throwing.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vmr::distributed
