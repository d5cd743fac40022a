// The GML writer: the whole graph with the result as a node attribute, in the
// form networkx's read_gml, igraph and Gephi read:
//
//   graph [
//     directed 0
//     node [ id 0 label "a" community 1 club "Mr. Hi" ]
//     edge [ source 0 target 1 weight 4 ]
//   ]
//
// Node ids are the node indices 0, 1, 2, ...; labels are the names, kept in
// ASCII with character references (see appendGmlString). "multigraph 1" is
// added when two edges join the same nodes, since networkx refuses parallel
// edges without it. Whole-number results are GML integers, others GML reals.
//
// The input's attributes follow the result as keys of their elements: GML
// has no types, so booleans and integers are integers (true is 1), floats and
// doubles reals, strings strings, and defaults are not written. Left out,
// with the reason (gmlColumns): names that are no GML key (a letter, then
// letters, digits or '_', as networkx requires), the node keys "id" and
// "label" and the edge keys "source" and "target", which GML uses itself, and
// a "name" that does not name the nodes as the output does (the reader names
// a node by "name" first). When "name" is written, a node's "label" is its
// label attribute where "name" names it, so that igraph's pair survives.
//
// A name that is not UTF-8 reads back as its Latin-1 reading; when that makes
// two names one, writeGml throws FormatError before writing anything.
#ifndef VEMORA_GRAPHIO_GMLWRITER_H
#define VEMORA_GRAPHIO_GMLWRITER_H

#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/WrittenColumns.h"
#include "graphio/output/Sink.h"
#include "graphio/table/NodeResult.h"

namespace vmr::graphio {

void writeGml(Sink &out, const LoadedGraph &graph, const NodeResult &result);

WrittenColumns gmlColumns(const LoadedGraph &graph, const NodeResult &result);

// Whether two edges join the same ends (in either order unless directed).
bool hasParallelEdges(const LoadedGraph &graph);

} // namespace vmr::graphio

#endif
