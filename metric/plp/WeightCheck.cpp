// Parallel validation of edge weights (see WeightCheck.h).
#include "metric/plp/WeightCheck.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <vector>

namespace plp {

vmr::edge findBadWeight(const vmr::Graph &graph, const vmr::DoubleProperty &weight, int threads) {
  const std::vector<vmr::edge> &edges = graph.edges();
  const std::int64_t m = static_cast<std::int64_t>(edges.size());
  std::int64_t first = m;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(min : first)
  for (std::int64_t i = 0; i < m; ++i) {
    const double w = weight.getEdgeValue(edges[i]);
    if (i < first && !(std::isfinite(w) && w >= 0))
      first = i;
  }
  return first == m ? vmr::edge() : edges[first];
}

std::string badWeightMessage(const vmr::Graph &graph, const vmr::DoubleProperty &weight,
                             vmr::edge e) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "edge " << e.id << " (from node " << graph.source(e).id << " to node "
       << graph.target(e).id << ") has weight " << weight.getEdgeValue(e)
       << "; weights must be finite and not negative";
  return text.str();
}

} // namespace plp
