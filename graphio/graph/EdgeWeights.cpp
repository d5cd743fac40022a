/*
 * Checks edge weights as they are read and collects them by edge position, then copies them into
 * the graph once its edges exist. add and setDefault only record; store combines them, so a
 * default may arrive before or after the weights it stands beside.
 */
#include "graphio/graph/EdgeWeights.h"
#include "graphio/Hint.h"

#include "graphio/Errors.h"
#include "graphio/graph/Attributes.h"

#include <cmath>

namespace vmr::graphio {

bool parseWeight(std::string_view text, double &weight) {
  AttributeValue value;
  if (!parseAttributeValue(AttributeType::Double, text, value) || !std::isfinite(value.real) ||
      !(value.real >= 0))
    return false;
  // Written only on success; a refused text leaves the caller's weight alone.
  weight = value.real == 0 ? 0.0 : value.real; // -0 weighs 0
  return true;
}

double EdgeWeights::checked(std::string_view text, std::size_t line) {
  double weight = 1.0;
  if (!parseWeight(text, weight))
    throw InputError(file, line,
                     "edge weight '" + printable(text.substr(0, 64)) +
                         "' is not a finite number >= 0");
  return weight;
}

void EdgeWeights::add(std::size_t edge, std::string_view text, std::size_t line) {
  // Without weights the text is not even checked, so a malformed one raises no error; the note is
  // sent at most once per object.
  if (!wanted) {
    if (!noted && notes)
      notes(location(file, line) + "note: the edges have weights, which are ignored without " +
            hint(Setting::Weights));
    noted = true;
    return;
  }
  double weight = checked(text, line);
  // Positions may be skipped: a first weight for edge 3 makes four entries, and given stays 0 for
  // edges 0 to 2. That mark tells an explicit weight of 0 from none.
  if (edge >= weights.size()) {
    weights.resize(edge + 1, 0.0);
    given.resize(edge + 1, 0);
  }
  weights[edge] = weight;
  given[edge] = 1;
}

void EdgeWeights::setDefault(std::string_view text, std::size_t line) {
  if (wanted)
    fallback = checked(text, line);
}

void EdgeWeights::store(LoadedGraph &graph) const {
  if (!wanted)
    return;
  graph.weights = std::make_unique<vmr::DoubleProperty>(graph.graph.get(), "weight");
  graph.weights->setAllEdgeValue(fallback);
  const std::vector<vmr::edge> &edges = graph.graph->edges();
  // Edges equal to the fallback already have their weight from setAllEdgeValue.
  for (std::size_t k = 0; k < weights.size() && k < edges.size(); ++k)
    if (given[k] != 0 && weights[k] != fallback)
      graph.weights->setEdgeValue(edges[k], weights[k]);
}

} // namespace vmr::graphio
