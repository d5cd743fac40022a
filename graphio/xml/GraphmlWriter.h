// The GraphML writer: the whole graph with the result as a node attribute,
// declared as
//
//   <key id="d0" for="node" attr.name="community" attr.type="long"/>
//
// ("value" with attr.type "double" for a measure), which networkx, igraph,
// Gephi and Cytoscape all read as a typed node column, then the input's node
// and edge attributes (LoadedGraph::attributes) as keys d1, d2, ... with
// their types and defaults, each value as <data> of its element, elements
// without a value without one. A node attribute named like the result is
// left out (WrittenColumns.h). Node ids are the names; edgedefault follows
// the input's direction. Doubles are written in XML Schema form (NaN, INF,
// -INF).
//
// Reading the output back gives the same nodes, names, edges and attributes
// (a "name" or "label" attribute names the nodes as it did in the input).
//
// XML 1.0 cannot carry every byte string: a name, attribute name or string
// value that is not UTF-8 or holds a control character other than tab, LF or
// CR makes writeGraphml throw FormatError naming it, before anything is
// written.
#ifndef VEMORA_GRAPHIO_GRAPHMLWRITER_H
#define VEMORA_GRAPHIO_GRAPHMLWRITER_H

#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/WrittenColumns.h"
#include "graphio/output/Sink.h"
#include "graphio/table/NodeResult.h"

#include <string>
#include <vector>

namespace vmr::graphio {

void writeGraphml(Sink &out, const LoadedGraph &graph, const NodeResult &result);

WrittenColumns graphmlColumns(const LoadedGraph &graph, const NodeResult &result);

// Shared with the GEXF writer: every node name escaped for XML, checked
// before anything is written (FormatError naming format when one cannot be
// carried).
std::vector<std::string> xmlNames(const LoadedGraph &graph, const char *format);
// Checks that XML can carry every column name and string value of columns
// (FormatError naming format otherwise).
void checkXmlColumns(const std::vector<const AttributeColumn *> &columns, bool node,
                     const char *format);
// A value as XML character data or attribute value, escaped.
void appendXmlValue(std::string &out, AttributeType type, const AttributeValue &value);

} // namespace vmr::graphio

#endif
