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

std::string weightFault(const vmr::Graph &graph, const vmr::DoubleProperty &weight, int threads) {
  const std::vector<vmr::edge> &edges = graph.edges();
  const std::int64_t m = static_cast<std::int64_t>(edges.size());
  std::int64_t first = m;
  // Finite weights that are not negative add up to a finite sum exactly when
  // no partial sum overflowed, in any order of addition.
  double total = 0;
#pragma omp parallel for num_threads(threads) schedule(static) reduction(min : first)       \
    reduction(+ : total)
  for (std::int64_t i = 0; i < m; ++i) {
    const double w = weight.getEdgeValue(edges[i]);
    if (std::isfinite(w) && w >= 0)
      total += w;
    else if (i < first)
      first = i;
  }
  std::ostringstream text;
  text.imbue(std::locale::classic());
  if (first < m) {
    const vmr::edge e = edges[first];
    text << "edge " << e.id << " (from node " << graph.source(e).id << " to node "
         << graph.target(e).id << ") has weight " << weight.getEdgeValue(e)
         << "; weights must be finite and not negative";
  } else if (!std::isfinite(2 * total)) {
    text << "the edge weights add up to more than about 9e307 (half the largest double), so"
            " the run's sums of them would overflow; divide them by a constant";
  }
  return text.str();
}

} // namespace plp
