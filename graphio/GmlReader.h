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
// may come before the nodes it names). Every other key, with any nested list,
// is skipped. A node's name is its label when it has a non-empty one, else its
// id; if two nodes would get the same name that way, every node is named by
// its id and a note says so.
//
// Nodes are created in declaration order, edges in file order.
//
// Bounds: lists nested at most limits::maxGmlDepth deep, names of at most
// limits::maxNameBytes, limits::maxNodes nodes and limits::maxEdges edges.
// Every violation is an InputError on the line where it shows.
#ifndef VEMORA_GRAPHIO_GMLREADER_H
#define VEMORA_GRAPHIO_GMLREADER_H

#include "LoadedGraph.h"
#include "Notes.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readGml(std::string_view content, const std::string &file, NoteSink notes);

} // namespace vmr::graphio

#endif
