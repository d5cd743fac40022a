// The sorted views of NumericProperty: the elements of a graph (the
// property's own graph when none is given) in the order of their values,
// stable for equal values, NaN values last in either direction. An edge
// sorted by its extremities compares its source values first, then its
// target values. A property without a graph, asked for no graph, gives an
// empty view.
#include <vemora/Graph.h>
#include <vemora/NumericProperty.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace vmr {

namespace {

// Iterates over a vector it owns.
template <typename ELT> class VectorIterator : public Iterator<ELT> {
public:
  explicit VectorIterator(std::vector<ELT> &&elements) : elements(std::move(elements)) {}
  ELT next() override { return elements[pos++]; }
  bool hasNext() override { return pos < elements.size(); }

private:
  std::vector<ELT> elements;
  size_t pos = 0;
};

// Strict order on values: NaN after every number, NaNs equivalent.
bool before(double a, double b, bool ascending) {
  if (std::isnan(a))
    return false;
  if (std::isnan(b))
    return true;
  return ascending ? a < b : a > b;
}

// Elements of the graph sorted by the keys that key() gives, compared in
// turn.
template <typename ELT, typename KEY>
Iterator<ELT> *sortedBy(const std::vector<ELT> &elements, KEY key, bool ascending) {
  typedef decltype(key(ELT())) Keys;
  std::vector<std::pair<Keys, ELT>> keyed;
  keyed.reserve(elements.size());
  for (const ELT element : elements)
    keyed.emplace_back(key(element), element);
  std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto &x, const auto &y) {
    for (size_t i = 0; i < x.first.size(); ++i) {
      if (before(x.first[i], y.first[i], ascending))
        return true;
      if (before(y.first[i], x.first[i], ascending))
        return false;
    }
    return false;
  });
  std::vector<ELT> sorted;
  sorted.reserve(keyed.size());
  for (const auto &entry : keyed)
    sorted.push_back(entry.second);
  return new VectorIterator<ELT>(std::move(sorted));
}

template <typename ELT> Iterator<ELT> *empty() {
  return new VectorIterator<ELT>(std::vector<ELT>());
}

} // namespace

Iterator<node> *NumericProperty::getSortedNodes(const Graph *g, bool ascendingOrder) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return empty<node>();
  return sortedBy(
      g->nodes(), [this](node n) { return std::array<double, 1>{getNodeDoubleValue(n)}; },
      ascendingOrder);
}

Iterator<edge> *NumericProperty::getSortedEdges(const Graph *g, bool ascendingOrder) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return empty<edge>();
  return sortedBy(
      g->edges(), [this](edge e) { return std::array<double, 1>{getEdgeDoubleValue(e)}; },
      ascendingOrder);
}

Iterator<edge> *NumericProperty::getSortedEdgesBySourceValue(const Graph *g, bool ascendingOrder) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return empty<edge>();
  return sortedBy(
      g->edges(),
      [this, g](edge e) { return std::array<double, 1>{getNodeDoubleValue(g->source(e))}; },
      ascendingOrder);
}

Iterator<edge> *NumericProperty::getSortedEdgesByTargetValue(const Graph *g, bool ascendingOrder) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return empty<edge>();
  return sortedBy(
      g->edges(),
      [this, g](edge e) { return std::array<double, 1>{getNodeDoubleValue(g->target(e))}; },
      ascendingOrder);
}

Iterator<edge> *NumericProperty::getSortedEdgesByExtremitiesValues(const Graph *g,
                                                                   bool ascendingOrder) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return empty<edge>();
  return sortedBy(
      g->edges(),
      [this, g](edge e) {
        return std::array<double, 2>{getNodeDoubleValue(g->source(e)),
                                     getNodeDoubleValue(g->target(e))};
      },
      ascendingOrder);
}

} // namespace vmr
