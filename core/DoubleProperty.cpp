#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <cmath>
#include <vector>

namespace vmr {

namespace {

// The smallest (largest) non-NaN value that read gives over elements, or
// fallback when there is none.
template <typename ELT, typename READ>
double extremum(const std::vector<ELT>& elements, READ read, bool wantMax, double fallback) {
  bool found = false;
  double best = fallback;
  for (const ELT element : elements) {
    const double v = read(element);
    if (std::isnan(v))
      continue;
    if (!found || (wantMax ? v > best : v < best)) {
      best = v;
      found = true;
    }
  }
  return best;
}

} // namespace

const std::string DoubleProperty::propertyTypename = "double";

DoubleProperty::DoubleProperty(Graph* g, const std::string& n) : Base(g, n) {}

const std::string& DoubleProperty::getTypename() const { return propertyTypename; }

PropertyInterface* DoubleProperty::clonePrototype(Graph* graph, const std::string& name) const {
  DoubleProperty* p = new DoubleProperty(graph, name);
  p->setAllNodeValue(getNodeDefaultValue());
  p->setAllEdgeValue(getEdgeDefaultValue());
  return p;
}

double DoubleProperty::getNodeDoubleMin(const Graph* g) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return getNodeDefaultValue();
  return extremum(g->nodes(), [this](node n) { return getNodeValue(n); }, false,
                  getNodeDefaultValue());
}

double DoubleProperty::getNodeDoubleMax(const Graph* g) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return getNodeDefaultValue();
  return extremum(g->nodes(), [this](node n) { return getNodeValue(n); }, true,
                  getNodeDefaultValue());
}

double DoubleProperty::getEdgeDoubleMin(const Graph* g) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return getEdgeDefaultValue();
  return extremum(g->edges(), [this](edge e) { return getEdgeValue(e); }, false,
                  getEdgeDefaultValue());
}

double DoubleProperty::getEdgeDoubleMax(const Graph* g) {
  if (g == nullptr)
    g = getGraph();
  if (g == nullptr)
    return getEdgeDefaultValue();
  return extremum(g->edges(), [this](edge e) { return getEdgeValue(e); }, true,
                  getEdgeDefaultValue());
}

} // namespace vmr
