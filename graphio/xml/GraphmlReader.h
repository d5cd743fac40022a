// The GraphML reader, on pugixml (XmlDocument.h): the first <graph> of the
// <graphml> root, its <node id="..."> elements and its
// <edge source="..." target="..."> elements, in any order (an edge may come
// before the nodes it joins).
//
// Attributes: every <key for="node|edge|all" attr.name=... attr.type=...>
// (type boolean, int, long, float or double, string when none is given) is a
// column of LoadedGraph::attributes, named by attr.name (by its id when it
// has none), with its <default>; each <data key=...> of a node or edge a
// value, which must be one of the key's type (else an InputError on its
// line). Graph and port keys, yEd's graphics keys (yfiles.type) and data of
// undeclared keys are not kept (the last two with a note); a key given twice
// in one element keeps its first value, with a note. An edge's "weight" is
// also its weight (EdgeWeights.h).
//
// A node's name is its "name" attribute (as igraph writes it) when it has a
// non-empty one, else its "label", else its id, as NodeNaming.h says; ids
// are required, non-empty and unique. An edge must join declared nodes.
// edgedefault="directed" makes the graph directed; anything else, or
// nothing, undirected (as networkx reads it). Nested graphs and hyperedges
// are skipped with a note. Element names are matched without their
// namespace prefix.
//
// Bounds: elements nested at most limits::maxXmlDepth deep, ids and names of
// at most limits::maxNameBytes, limits::maxNodes nodes and limits::maxEdges
// edges; no entity expands (XmlDocument.h). Errors name the line of the
// element at fault.
#ifndef VEMORA_GRAPHIO_GRAPHMLREADER_H
#define VEMORA_GRAPHIO_GRAPHMLREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readGraphml(std::string_view content, const std::string &file, NoteSink notes,
                        const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
