// The GML writer: the whole graph with the result as a node attribute, in the
// form networkx's read_gml, igraph and Gephi read:
//
//   graph [
//     directed 0
//     node [ id 0 label "a" community 1 ]
//     edge [ source 0 target 1 ]
//   ]
//
// Node ids are the node indices 0, 1, 2, ...; labels are the names, kept in
// ASCII with character references (see appendGmlString). "multigraph 1" is
// added when two edges join the same nodes, since networkx refuses parallel
// edges without it. Whole-number results are GML integers, others GML reals.
//
// A name that is not UTF-8 reads back as its Latin-1 reading; when that makes
// two names one, writeGml throws FormatError before writing anything.
#ifndef VEMORA_GRAPHIO_GMLWRITER_H
#define VEMORA_GRAPHIO_GMLWRITER_H

#include "LoadedGraph.h"
#include "NodeResult.h"
#include "Sink.h"

namespace vmr::graphio {

void writeGml(Sink &out, const LoadedGraph &graph, const NodeResult &result);

// Whether two edges join the same ends (in either order unless directed).
bool hasParallelEdges(const LoadedGraph &graph);

} // namespace vmr::graphio

#endif
