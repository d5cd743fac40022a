// The GraphML writer: the whole graph with the result as a node attribute,
// declared as
//
//   <key id="d0" for="node" attr.name="community" attr.type="long"/>
//
// ("value" with attr.type "double" for a measure), which networkx, igraph,
// Gephi and Cytoscape all read as a typed node column. Node ids are the
// names; edgedefault follows the input's direction. Doubles are written in
// XML Schema form (NaN, INF, -INF).
//
// XML 1.0 cannot carry every byte string: a name that is not UTF-8 or holds a
// control character other than tab, LF or CR makes writeGraphml throw
// FormatError naming the node, before anything is written.
#ifndef VEMORA_GRAPHIO_GRAPHMLWRITER_H
#define VEMORA_GRAPHIO_GRAPHMLWRITER_H

#include "LoadedGraph.h"
#include "NodeResult.h"
#include "Sink.h"

namespace vmr::graphio {

void writeGraphml(Sink &out, const LoadedGraph &graph, const NodeResult &result);

} // namespace vmr::graphio

#endif
