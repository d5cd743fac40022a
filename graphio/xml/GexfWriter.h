// The GEXF writer: the whole graph with the result as a node attribute, in
// GEXF 1.2 as Gephi and networkx (read_gexf) read it:
//
//   <gexf xmlns="http://www.gexf.net/1.2draft" version="1.2">
//     <graph defaultedgetype="undirected" mode="static">
//       <attributes class="node" mode="static">
//         <attribute id="0" title="community" type="integer"/>
//       </attributes>
//       <nodes><node id="a" label="a"><attvalues>
//         <attvalue for="0" value="1"/></attvalues></node> ...</nodes>
//       <edges><edge id="0" source="a" target="b"/> ...</edges>
//
// A community is an "integer" (a "long" when one does not fit 32 bits), so
// that Gephi can partition and colour the nodes by it; a measure is a
// "double". Node ids and labels are the names, edge ids their positions;
// defaultedgetype follows the input's direction.
//
// The input's attributes follow as attributes 1, 2, ... with their GEXF
// types (integer, long, float, double, boolean, string) and defaults; the
// edge columns "weight" (when numeric) and "label" (when a string), when they
// have values and no default, are the edges' own weight and label. Left out, with the reason
// (gexfColumns): a node column named "id" or "label" whose values are not the node names, as GEXF's
// own id and label hold them; and a node column named like the result (WrittenColumns.h).
//
// Names, attribute names and string values XML cannot carry make writeGexf
// throw FormatError before anything is written, as for GraphML.
#ifndef VEMORA_GRAPHIO_GEXFWRITER_H
#define VEMORA_GRAPHIO_GEXFWRITER_H

#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/WrittenColumns.h"
#include "graphio/output/Sink.h"
#include "graphio/table/NodeResult.h"

namespace vmr::graphio {

void writeGexf(Sink &out, const LoadedGraph &graph, const NodeResult &result);

WrittenColumns gexfColumns(const LoadedGraph &graph, const NodeResult &result);

// GEXF's name of a type: "integer" for int, GraphML's names for the others.
const char *gexfTypeName(AttributeType type);

} // namespace vmr::graphio

#endif
