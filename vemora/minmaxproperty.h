// vmr::MinMaxProperty<nodeType, edgeType, propType>: a typed property that
// keeps, for each graph it was asked about, the minimum and the maximum of its
// node values and, apart, of its edge values, so that a repeated query walks
// no element. nodeType and edgeType are value-type classes whose RealType is
// ordered by < (DoubleType); propType is the interface implemented
// (NumericProperty).
//
// Bounds:
// - getNodeMin(g) / getNodeMax(g) (edge twins alike) answer for g, the
//   property's own graph when g is null. For the own graph and its
//   descendants the pair is computed once over g->nodes(), kept under
//   g->getId() in minMaxNode, and the property starts listening to g. Any
//   other graph is walked on every call and kept nowhere: the property could
//   never find it again to stop listening to it.
// - NaN values count for nothing: the bounds are those of the other values.
//   A graph without any value but NaN (no element at all, or only NaN
//   values) answers the property's current default value for both bounds,
//   the value its elements read when they carry none of their own.
// - The constructor's four numbers are the ends of the value range:
//   NodeMin < NodeMax, and every value but NaN lies between them
//   (DoubleProperty gives -inf and +inf). A computation starts from the inverted pair
//   (NodeMax, NodeMin) and narrows it with each value; a graph without any
//   value keeps that pair, which no set of values can give, so the cache
//   records "nothing to measure" without tying itself to the default, and a
//   value added later narrows it like any other entry.
//
// Graph events (treatEvent):
// - VMR_ADD_NODE from any graph drops every node entry, VMR_ADD_EDGE every
//   edge entry: the new element reads the default, which may lie anywhere;
// - VMR_DEL_NODE (VMR_DEL_EDGE) from a graph drops that graph's node (edge)
//   entry when the element's value, read as the event arrives, equals one of
//   the two bounds; a NaN value equals none and never drops an entry;
// - every other event, of a graph or not, is ignored.
//
// Value changes: a derived class calls updateNodeValue(n, v) immediately
// before its store holds v for n, and updateAllNodesValues(v) when every node
// is given v (edge twins alike), with no notification between hook and store
// write: a listener querying in between would cache values about to change.
// An entry the change cannot affect stays as it is; a new value beyond the
// bounds of a graph holding the element widens that graph's entry; an entry
// whose bound the element carried is dropped and recomputed by the next
// query. A set-all rewrites every entry in place: (v, v), or nothing to
// measure for a graph without elements or a NaN v. With no entry a hook
// costs one test.
//
// Cost: a cached answer is one hash look-up; a miss walks the graph's
// elements once (and, for a subgraph, searches the hierarchy for it). A
// change that may affect an entry looks that entry's graph up by id.
//
// Registrations: while a graph has an entry in either map the property
// listens to it; when its last entry goes, so does the registration, except
// for the property's own graph while needGraphListener is true (set by a
// derived class that listens to its own graph for purposes of its own, and
// registers itself). A graph that has gone is passed over: its entries are
// forgotten without any call to it. Destruction drops no registration: the
// observation base forgets a destroyed listener wherever it was registered.
//
// Not synchronised: event delivery and any other use of the same property
// must not overlap in time.
#ifndef VEMORA_MINMAXPROPERTY_H
#define VEMORA_MINMAXPROPERTY_H

#include <vemora/AbstractProperty.h>
#include <vemora/Edge.h>
#include <vemora/Graph.h>
#include <vemora/Node.h>
#include <vemora/Observable.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vmr {

template <typename nodeType, typename edgeType, typename propType>
class MinMaxProperty : public AbstractProperty<nodeType, edgeType, propType> {
public:
  typedef typename nodeType::RealType RealType;
  typedef typename nodeType::RealType NodeBound;
  typedef typename edgeType::RealType EdgeBound;

  // NodeMin, NodeMax (EdgeMin, EdgeMax): the ends of the node (edge) value
  // range, see above.
  MinMaxProperty(Graph *graph, const std::string &name, NodeBound NodeMin, NodeBound NodeMax,
                 EdgeBound EdgeMin, EdgeBound EdgeMax);
  ~MinMaxProperty() override = default;

  // Bounds over graph (the property's own graph when null); see above.
  NodeBound getNodeMin(const Graph *graph = nullptr);
  NodeBound getNodeMax(const Graph *graph = nullptr);
  EdgeBound getEdgeMin(const Graph *graph = nullptr);
  EdgeBound getEdgeMax(const Graph *graph = nullptr);

protected:
  // (minimum, maximum) over the graph's elements (the own graph when null),
  // NaN values left out; (NodeMax, NodeMin) (edges: (EdgeMax, EdgeMin)) when
  // nothing is left. Cost: one store read per element.
  std::pair<NodeBound, NodeBound> computeMinMaxNode(const Graph *graph) const;
  std::pair<EdgeBound, EdgeBound> computeMinMaxEdge(const Graph *graph) const;

  // Empty one map, dropping the registration of every graph left without
  // entry (the own graph excepted while needGraphListener is true).
  void removeListenersAndClearNodeMap();
  void removeListenersAndClearEdgeMap();

public:
  // Hooks for derived classes, see "Value changes" above.
  void updateNodeValue(node n, NodeBound newValue);
  void updateEdgeValue(edge e, EdgeBound newValue);
  // These two read no old value: they may run before or after the store
  // change, as long as no notification runs in between.
  void updateAllNodesValues(NodeBound newValue);
  void updateAllEdgesValues(EdgeBound newValue);

  void treatEvent(const Event &ev) override;

protected:
  std::unordered_map<unsigned int, std::pair<NodeBound, NodeBound>> minMaxNode;
  std::unordered_map<unsigned int, std::pair<EdgeBound, EdgeBound>> minMaxEdge;
  NodeBound _nodeMin;
  NodeBound _nodeMax;
  EdgeBound _edgeMin;
  EdgeBound _edgeMax;
  bool needGraphListener;

private:
  // The graph with that id in the own graph's hierarchy, or null.
  Graph *graphWithId(unsigned int id) const;
  bool inHierarchy(const Graph *graph) const;

  template <typename MAP, typename COMPUTE>
  typename MAP::mapped_type boundsOf(MAP &map, const Graph *graph, COMPUTE compute);
  template <typename MAP, typename OTHER>
  typename MAP::iterator dropEntry(MAP &map, typename MAP::iterator entry, const OTHER &other,
                                   const Graph *graph);
  template <typename MAP, typename OTHER>
  void removeListenersAndClear(MAP &map, const OTHER &other);
  template <typename MAP, typename OTHER, typename READ>
  void elementDeleted(MAP &map, const OTHER &other, Graph *graph, READ oldValue);
  template <typename MAP, typename OTHER, typename ELT, typename VALUE>
  void valueChanged(MAP &map, const OTHER &other, ELT element, VALUE oldValue, VALUE newValue);
  template <typename MAP, typename VALUE, typename COUNT>
  void allValuesChanged(MAP &map, VALUE newValue, const typename MAP::mapped_type &nothing,
                        COUNT count);
};

} // namespace vmr

#include <vemora/cxx/minmaxproperty.cxx>

#endif
