// Template bodies of vmr::MinMaxProperty; included by minmaxproperty.h only.
#ifndef VEMORA_MINMAXPROPERTY_H
#error "include <vemora/minmaxproperty.h> instead"
#endif

namespace vmr {

namespace minmax_detail {

// A NaN is the only value that differs from itself.
template <typename VALUE> inline bool isNaN(VALUE v) {
  return v != v;
}

// Narrows start, the inverted pair (range max, range min), by every value;
// a NaN compares false and so moves neither bound. An untouched start means
// there was nothing to measure.
template <typename ELT, typename STORE, typename VALUE>
std::pair<VALUE, VALUE> bounds(const std::vector<ELT> &elements, const STORE &store,
                               std::pair<VALUE, VALUE> start) {
  for (const ELT element : elements) {
    const VALUE v = store.get(element.id);
    if (v < start.first)
      start.first = v;
    if (start.second < v)
      start.second = v;
  }
  return start;
}

// The pair names no value at all when it is still inverted.
template <typename VALUE> inline bool nothingMeasured(const std::pair<VALUE, VALUE> &b) {
  return b.second < b.first;
}

} // namespace minmax_detail

template <typename nodeType, typename edgeType, typename propType>
MinMaxProperty<nodeType, edgeType, propType>::MinMaxProperty(Graph *graph, const std::string &name,
                                                             NodeBound NodeMin, NodeBound NodeMax,
                                                             EdgeBound EdgeMin, EdgeBound EdgeMax)
    : AbstractProperty<nodeType, edgeType, propType>(graph, name), _nodeMin(NodeMin),
      _nodeMax(NodeMax), _edgeMin(EdgeMin), _edgeMax(EdgeMax), needGraphListener(false) {}

// ---- queries -------------------------------------------------------------

template <typename nodeType, typename edgeType, typename propType>
typename MinMaxProperty<nodeType, edgeType, propType>::NodeBound
MinMaxProperty<nodeType, edgeType, propType>::getNodeMin(const Graph *graph) {
  const auto b =
      boundsOf(minMaxNode, graph, [this](const Graph *g) { return computeMinMaxNode(g); });
  return minmax_detail::nothingMeasured(b) ? this->nodeDefaultValue : b.first;
}

template <typename nodeType, typename edgeType, typename propType>
typename MinMaxProperty<nodeType, edgeType, propType>::NodeBound
MinMaxProperty<nodeType, edgeType, propType>::getNodeMax(const Graph *graph) {
  const auto b =
      boundsOf(minMaxNode, graph, [this](const Graph *g) { return computeMinMaxNode(g); });
  return minmax_detail::nothingMeasured(b) ? this->nodeDefaultValue : b.second;
}

template <typename nodeType, typename edgeType, typename propType>
typename MinMaxProperty<nodeType, edgeType, propType>::EdgeBound
MinMaxProperty<nodeType, edgeType, propType>::getEdgeMin(const Graph *graph) {
  const auto b =
      boundsOf(minMaxEdge, graph, [this](const Graph *g) { return computeMinMaxEdge(g); });
  return minmax_detail::nothingMeasured(b) ? this->edgeDefaultValue : b.first;
}

template <typename nodeType, typename edgeType, typename propType>
typename MinMaxProperty<nodeType, edgeType, propType>::EdgeBound
MinMaxProperty<nodeType, edgeType, propType>::getEdgeMax(const Graph *graph) {
  const auto b =
      boundsOf(minMaxEdge, graph, [this](const Graph *g) { return computeMinMaxEdge(g); });
  return minmax_detail::nothingMeasured(b) ? this->edgeDefaultValue : b.second;
}

// An entry is looked up before the hierarchy test: entries exist only for
// graphs of the hierarchy and graph ids are never reused, so a cached answer
// costs one hash look-up.
template <typename nodeType, typename edgeType, typename propType>
template <typename MAP, typename COMPUTE>
typename MAP::mapped_type MinMaxProperty<nodeType, edgeType, propType>::boundsOf(MAP &map,
                                                                                 const Graph *graph,
                                                                                 COMPUTE compute) {
  if (graph == nullptr)
    graph = this->getGraph();
  if (graph == nullptr)
    return compute(graph);
  const unsigned int id = graph->getId();
  const auto entry = map.find(id);
  if (entry != map.end())
    return entry->second;
  const typename MAP::mapped_type result = compute(graph);
  if (inHierarchy(graph)) {
    graph->addListener(this);
    map.emplace(id, result);
  }
  return result;
}

template <typename nodeType, typename edgeType, typename propType>
std::pair<typename MinMaxProperty<nodeType, edgeType, propType>::NodeBound,
          typename MinMaxProperty<nodeType, edgeType, propType>::NodeBound>
MinMaxProperty<nodeType, edgeType, propType>::computeMinMaxNode(const Graph *graph) const {
  if (graph == nullptr)
    graph = this->getGraph();
  const std::pair<NodeBound, NodeBound> start(_nodeMax, _nodeMin);
  if (graph == nullptr)
    return start;
  return minmax_detail::bounds(graph->nodes(), this->nodeProperties, start);
}

template <typename nodeType, typename edgeType, typename propType>
std::pair<typename MinMaxProperty<nodeType, edgeType, propType>::EdgeBound,
          typename MinMaxProperty<nodeType, edgeType, propType>::EdgeBound>
MinMaxProperty<nodeType, edgeType, propType>::computeMinMaxEdge(const Graph *graph) const {
  if (graph == nullptr)
    graph = this->getGraph();
  const std::pair<EdgeBound, EdgeBound> start(_edgeMax, _edgeMin);
  if (graph == nullptr)
    return start;
  return minmax_detail::bounds(graph->edges(), this->edgeProperties, start);
}

// ---- graphs and registrations ---------------------------------------------

template <typename nodeType, typename edgeType, typename propType>
Graph *MinMaxProperty<nodeType, edgeType, propType>::graphWithId(unsigned int id) const {
  Graph *own = this->getGraph();
  if (own == nullptr)
    return nullptr;
  if (own->getId() == id)
    return own;
  return own->findDescendantGraph(id);
}

template <typename nodeType, typename edgeType, typename propType>
bool MinMaxProperty<nodeType, edgeType, propType>::inHierarchy(const Graph *graph) const {
  const Graph *own = this->getGraph();
  return own != nullptr && (graph == own || own->hasDescendantGraph(graph));
}

// Erases entry; graph (null when it has gone) stops being listened to unless
// the other map still needs it or it is the own graph kept by
// needGraphListener. Returns the entry after the erased one.
template <typename nodeType, typename edgeType, typename propType>
template <typename MAP, typename OTHER>
typename MAP::iterator
MinMaxProperty<nodeType, edgeType, propType>::dropEntry(MAP &map, typename MAP::iterator entry,
                                                        const OTHER &other, const Graph *graph) {
  const unsigned int id = entry->first;
  typename MAP::iterator next = map.erase(entry);
  if (graph != nullptr && other.find(id) == other.end() &&
      !(needGraphListener && graph == this->getGraph()))
    graph->removeListener(this);
  return next;
}

template <typename nodeType, typename edgeType, typename propType>
template <typename MAP, typename OTHER>
void MinMaxProperty<nodeType, edgeType, propType>::removeListenersAndClear(MAP &map,
                                                                           const OTHER &other) {
  if (map.empty())
    return;
  const Graph *own = this->getGraph();
  for (const auto &entry : map) {
    const unsigned int gi = entry.first;
    if (other.find(gi) != other.end())
      continue;
    const Graph *g;
    if (own != nullptr && gi == own->getId())
      g = needGraphListener ? nullptr : own;
    else
      g = own != nullptr ? own->findDescendantGraph(gi) : nullptr;
    if (g != nullptr)
      g->removeListener(this);
  }
  map.clear();
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::removeListenersAndClearNodeMap() {
  removeListenersAndClear(minMaxNode, minMaxEdge);
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::removeListenersAndClearEdgeMap() {
  removeListenersAndClear(minMaxEdge, minMaxNode);
}

// ---- events --------------------------------------------------------------

template <typename nodeType, typename edgeType, typename propType>
template <typename MAP, typename OTHER, typename READ>
void MinMaxProperty<nodeType, edgeType, propType>::elementDeleted(MAP &map, const OTHER &other,
                                                                  Graph *graph, READ oldValue) {
  const auto entry = map.find(graph->getId());
  if (entry == map.end())
    return;
  // Removing a value strictly inside the bounds leaves both bounds true.
  const auto oldV = oldValue();
  if (oldV == entry->second.first || oldV == entry->second.second)
    dropEntry(map, entry, other, graph);
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::treatEvent(const Event &ev) {
  const GraphEvent *graphEvent = dynamic_cast<const GraphEvent *>(&ev);
  if (graphEvent == nullptr)
    return;
  Graph *graph = graphEvent->getGraph();
  switch (graphEvent->getType()) {
  case GraphEvent::VMR_ADD_NODE:
    removeListenersAndClearNodeMap();
    break;
  case GraphEvent::VMR_DEL_NODE:
    elementDeleted(minMaxNode, minMaxEdge, graph,
                   [&] { return this->nodeProperties.get(graphEvent->getNode().id); });
    break;
  case GraphEvent::VMR_ADD_EDGE:
    removeListenersAndClearEdgeMap();
    break;
  case GraphEvent::VMR_DEL_EDGE:
    elementDeleted(minMaxEdge, minMaxNode, graph,
                   [&] { return this->edgeProperties.get(graphEvent->getEdge().id); });
    break;
  default:
    break;
  }
}

// ---- value changes ---------------------------------------------------------

// An entry changes only when the element belongs to its graph and either
// carried one of the bounds (which may then move inwards: dropped, computed
// again by the next query) or gets a value beyond them (widened in place; an
// entry with nothing measured yet is inverted, so it narrows to the value).
template <typename nodeType, typename edgeType, typename propType>
template <typename MAP, typename OTHER, typename ELT, typename VALUE>
void MinMaxProperty<nodeType, edgeType, propType>::valueChanged(MAP &map, const OTHER &other,
                                                                ELT element, VALUE oldValue,
                                                                VALUE newValue) {
  if (oldValue == newValue)
    return;
  for (auto entry = map.begin(); entry != map.end();) {
    VALUE &minV = entry->second.first;
    VALUE &maxV = entry->second.second;
    const bool carried = oldValue == minV || oldValue == maxV;
    const bool widens = newValue < minV || maxV < newValue;
    if (!carried && !widens) {
      ++entry;
      continue;
    }
    const Graph *graph = graphWithId(entry->first);
    if (graph == nullptr) {
      // Gone: its registration went with it.
      entry = map.erase(entry);
    } else if (!graph->contains(element)) {
      ++entry;
    } else if (carried) {
      entry = dropEntry(map, entry, other, graph);
    } else {
      if (newValue < minV)
        minV = newValue;
      if (maxV < newValue)
        maxV = newValue;
      ++entry;
    }
  }
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::updateNodeValue(node n, NodeBound newValue) {
  if (minMaxNode.empty())
    return;
  valueChanged(minMaxNode, minMaxEdge, n, NodeBound(this->nodeProperties.get(n.id)), newValue);
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::updateEdgeValue(edge e, EdgeBound newValue) {
  if (minMaxEdge.empty())
    return;
  valueChanged(minMaxEdge, minMaxNode, e, EdgeBound(this->edgeProperties.get(e.id)), newValue);
}

// Every element now reads newValue: a graph with elements has it as both
// bounds, an empty one (or a NaN newValue) has nothing to measure. The
// entries stay, and so do the registrations.
template <typename nodeType, typename edgeType, typename propType>
template <typename MAP, typename VALUE, typename COUNT>
void MinMaxProperty<nodeType, edgeType, propType>::allValuesChanged(
    MAP &map, VALUE newValue, const typename MAP::mapped_type &nothing, COUNT count) {
  for (auto entry = map.begin(); entry != map.end();) {
    const Graph *graph = graphWithId(entry->first);
    if (graph == nullptr) {
      entry = map.erase(entry);
      continue;
    }
    if (count(graph) != 0 && !minmax_detail::isNaN(newValue))
      entry->second = std::make_pair(newValue, newValue);
    else
      entry->second = nothing;
    ++entry;
  }
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::updateAllNodesValues(NodeBound newValue) {
  allValuesChanged(minMaxNode, newValue, std::make_pair(_nodeMax, _nodeMin),
                   [](const Graph *g) { return g->numberOfNodes(); });
}

template <typename nodeType, typename edgeType, typename propType>
void MinMaxProperty<nodeType, edgeType, propType>::updateAllEdgesValues(EdgeBound newValue) {
  allValuesChanged(minMaxEdge, newValue, std::make_pair(_edgeMax, _edgeMin),
                   [](const Graph *g) { return g->numberOfEdges(); });
}

} // namespace vmr
