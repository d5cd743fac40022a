// Initial and fixed labels from the host's node properties (see
// InitialLabels.h).
#include "metric/plp/InitialLabels.h"

#include <vemora/BooleanProperty.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace plp {

namespace {

// Tries 1 to 17 significant digits and keeps the first text that reads back as the same double:
// 0.25 fails as "0.2" and stops at "0.25". NaN equals nothing, so its loop simply runs out.
std::string shortest(double value) {
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value)
      break;
  }
  return text;
}

} // namespace

// Returns at the first node refused, with rules filled only for the nodes before it, so rules is
// usable only when the answer is empty.
std::string readInitialLabels(const vmr::Graph &graph, const vmr::DoubleProperty &initial,
                              const vmr::BooleanProperty *fixed, PassSettings &rules) {
  const std::vector<vmr::node> &nodes = graph.nodes();
  const std::uint32_t n = static_cast<std::uint32_t>(nodes.size());
  rules.initial.assign(n, unlabelled);
  rules.fixed.clear();
  if (fixed != nullptr)
    rules.fixed.assign(n, 0);
  // Labels are below 2^53, so that every one is a distinct double.
  std::unordered_map<double, std::uint32_t> first;
  for (std::uint32_t i = 0; i < n; ++i) {
    const double value = initial.getNodeValue(nodes[i]);
    const bool labelled = value >= 0;
    // A negative fraction such as -0.5 passes as unlabelled, but negative infinity is refused.
    if (std::isnan(value) || std::isinf(value) || (labelled && std::floor(value) != value) ||
        value >= 9007199254740992.0)
      return "node " + std::to_string(nodes[i].id) + " has the initial label " + shortest(value) +
             "; labels are whole numbers >= 0 (negative: unlabelled)";
    // emplace keeps an existing entry, so values 7, 3, 7 give labels 0, 1, 0. Adding 0.0 turns
    // -0.0, which counts as labelled, into plain zero.
    if (labelled)
      rules.initial[i] = first.emplace(value + 0.0, i).first->second;
    if (fixed != nullptr && fixed->getNodeValue(nodes[i])) {
      if (!labelled)
        return "node " + std::to_string(nodes[i].id) + " is fixed but has no initial label";
      rules.fixed[i] = 1;
    }
  }
  return "";
}

} // namespace plp
