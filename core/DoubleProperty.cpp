#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>
#include <utility>
#include <vector>

namespace vmr {

namespace {

// The class number of each value (see uniformQuantification); NaN values
// keep theirs.
std::vector<double> quantified(std::vector<double> values, unsigned int k) {
  std::vector<double> ranked;
  ranked.reserve(values.size());
  for (const double v : values)
    if (!std::isnan(v))
      ranked.push_back(v);
  std::sort(ranked.begin(), ranked.end());
  for (double &v : values) {
    if (std::isnan(v))
      continue;
    const unsigned long long rank =
        std::lower_bound(ranked.begin(), ranked.end(), v) - ranked.begin();
    v = static_cast<double>(rank * k / ranked.size());
  }
  return values;
}

} // namespace

const std::string DoubleProperty::propertyTypename = "double";

// Every double lies between -inf and +inf: the value range of the cache.
DoubleProperty::DoubleProperty(Graph *g, const std::string &n)
    : MinMax(g, n, -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()) {}

const std::string &DoubleProperty::getTypename() const {
  return propertyTypename;
}

PropertyInterface *DoubleProperty::clonePrototype(Graph *graph, const std::string &name) const {
  DoubleProperty *p = new DoubleProperty(graph, name);
  p->setAllNodeValue(getNodeDefaultValue());
  p->setAllEdgeValue(getEdgeDefaultValue());
  return p;
}

double DoubleProperty::getNodeDoubleMin(const Graph *g) {
  return getNodeMin(g);
}
double DoubleProperty::getNodeDoubleMax(const Graph *g) {
  return getNodeMax(g);
}
double DoubleProperty::getEdgeDoubleMin(const Graph *g) {
  return getEdgeMin(g);
}
double DoubleProperty::getEdgeDoubleMax(const Graph *g) {
  return getEdgeMax(g);
}

// The elements are copied first: a listener of the notifications may change
// the graph while the new values are written.
void DoubleProperty::nodesUniformQuantification(unsigned int k) {
  if (k == 0 || getGraph() == nullptr)
    return;
  const std::vector<node> nodes = getGraph()->nodes();
  std::vector<double> values;
  values.reserve(nodes.size());
  for (const node n : nodes)
    values.push_back(getNodeValue(n));
  values = quantified(std::move(values), k);
  for (size_t i = 0; i < nodes.size(); ++i)
    setNodeValue(nodes[i], values[i]);
}

void DoubleProperty::edgesUniformQuantification(unsigned int k) {
  if (k == 0 || getGraph() == nullptr)
    return;
  const std::vector<edge> edges = getGraph()->edges();
  std::vector<double> values;
  values.reserve(edges.size());
  for (const edge e : edges)
    values.push_back(getEdgeValue(e));
  values = quantified(std::move(values), k);
  for (size_t i = 0; i < edges.size(); ++i)
    setEdgeValue(edges[i], values[i]);
}

void DoubleProperty::uniformQuantification(unsigned int k) {
  nodesUniformQuantification(k);
  edgesUniformQuantification(k);
}

// The setters repeat the base's notify-write-notify rather than calling it:
// the hook must run right before the store write, since a listener of the
// "before" notification that queried a bound the hook had just dropped would
// cache the old value again.
void DoubleProperty::setNodeValue(const node n, double v) {
  notifyBeforeSetNodeValue(n);
  updateNodeValue(n, v);
  nodeProperties.set(n.id, v);
  notifyAfterSetNodeValue(n);
}

void DoubleProperty::setEdgeValue(const edge e, double v) {
  notifyBeforeSetEdgeValue(e);
  updateEdgeValue(e, v);
  edgeProperties.set(e.id, v);
  notifyAfterSetEdgeValue(e);
}

void DoubleProperty::setAllNodeValue(double v) {
  notifyBeforeSetAllNodeValue();
  updateAllNodesValues(v);
  nodeDefaultValue = v;
  nodeProperties.setAll(v);
  notifyAfterSetAllNodeValue();
}

void DoubleProperty::setAllEdgeValue(double v) {
  notifyBeforeSetAllEdgeValue();
  updateAllEdgesValues(v);
  edgeDefaultValue = v;
  edgeProperties.setAll(v);
  notifyAfterSetAllEdgeValue();
}

// A default change keeps every value, except that the elements reading a NaN
// default are not re-filed (NaN equals nothing) and read the new default
// afterwards.
void DoubleProperty::setNodeDefaultValue(double v) {
  const bool nanDefault = std::isnan(getNodeDefaultValue());
  Base::setNodeDefaultValue(v);
  if (nanDefault)
    removeListenersAndClearNodeMap();
}

void DoubleProperty::setEdgeDefaultValue(double v) {
  const bool nanDefault = std::isnan(getEdgeDefaultValue());
  Base::setEdgeDefaultValue(v);
  if (nanDefault)
    removeListenersAndClearEdgeMap();
}

bool DoubleProperty::readNodeDefaultValue(std::istream &iss) {
  if (!Base::readNodeDefaultValue(iss))
    return false;
  updateAllNodesValues(getNodeDefaultValue());
  return true;
}

bool DoubleProperty::readEdgeDefaultValue(std::istream &iss) {
  if (!Base::readEdgeDefaultValue(iss))
    return false;
  updateAllEdgesValues(getEdgeDefaultValue());
  return true;
}

// The base reads and stores in one step, so the old value is gone before the
// hook could see it: the bounds are dropped instead (reads load whole files,
// usually before anything was cached).
bool DoubleProperty::readNodeValue(std::istream &iss, node n) {
  if (!Base::readNodeValue(iss, n))
    return false;
  removeListenersAndClearNodeMap();
  return true;
}

bool DoubleProperty::readEdgeValue(std::istream &iss, edge e) {
  if (!Base::readEdgeValue(iss, e))
    return false;
  removeListenersAndClearEdgeMap();
  return true;
}

} // namespace vmr
