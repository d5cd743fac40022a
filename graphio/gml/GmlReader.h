// The GML reader: the form networkx, igraph and Gephi write,
//
//   graph [ directed 0  node [ id 1 label "a" ... ]  edge [ source 1 target 2 ... ] ]
//
// Tokens: keys ([A-Za-z_][A-Za-z0-9_]*), integers, reals, strings in double
// quotes (no quote inside; character references such as &quot; &amp; &#233;
// &#xE9; are decoded), '[' and ']'; '#' starts a comment up to the line end;
// a UTF-8 byte-order mark at the start is dropped.
//
// The first top-level "graph" list is read; other top-level keys are skipped.
// Inside it "directed" sets the direction, every "node" list declares a node
// (its "id", an integer or a string, is required and unique) and every "edge"
// list an edge between declared nodes ("source" and "target" name ids; an edge
// may come before the nodes it names). A node's name is its "name" (igraph's
// attribute) when it has a non-empty one, else its "label", else its id; if
// two nodes would get the same name that way, every node is named by its id
// and a note says so (NodeNaming.h).
//
// Every other key of a node or edge with a number or string value, and
// "name" and "label" too, is kept as an attribute (LoadedGraph::attributes):
// a column is "long" when all its values are integers within 64 bits,
// "double" when they are numbers, else "string" (numbers as the file spells
// them). A key given twice in one element keeps its first value, and
// list-valued keys (Gephi's "graphics") are skipped, each with one note for
// the file. An edge's "weight" is also its weight (EdgeWeights.h). Other keys
// of the graph, with any nested list, are skipped.
//
// Nodes are created in declaration order, edges in file order.
//
// Bounds: lists nested at most limits::maxGmlDepth deep, names of at most
// limits::maxNameBytes, limits::maxNodes nodes and limits::maxEdges edges.
// Every violation is an InputError on the line where it shows.
#ifndef VEMORA_GRAPHIO_GMLREADER_H
#define VEMORA_GRAPHIO_GMLREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readGml(std::string_view content, const std::string &file, NoteSink notes,
                    const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
