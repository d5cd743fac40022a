// The GraphML reader, on pugixml: the first <graph> of the <graphml> root,
// its <node id="..."> elements and its <edge source="..." target="...">
// elements, in any order (an edge may come before the nodes it joins).
//
// A node's name is its id (required, non-empty, unique). An edge must join
// declared nodes. edgedefault="directed" makes the graph directed; anything
// else, or nothing, undirected (as networkx reads it). <data>, <key>, ports
// and every other element are skipped; nested graphs and hyperedges are
// skipped with a note. Element names are matched without their namespace
// prefix.
//
// DTDs are skipped, never processed, and entities other than the five XML
// ones and character references are left as they stand, so no input expands
// beyond its own size. Bounds: elements nested at most limits::maxXmlDepth
// deep, ids of at most limits::maxNameBytes, limits::maxNodes nodes and
// limits::maxEdges edges. Errors name the line of the element at fault.
#ifndef VEMORA_GRAPHIO_GRAPHMLREADER_H
#define VEMORA_GRAPHIO_GRAPHMLREADER_H

#include "LoadedGraph.h"
#include "Notes.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readGraphml(std::string_view content, const std::string &file, NoteSink notes);

} // namespace vmr::graphio

#endif
