// The GEXF reader (GEXF 1.1, 1.2 and 1.3, as Gephi and networkx write them),
// on pugixml (XmlDocument.h): the first <graph> of the <gexf> root, the
// <node id label> elements of its <nodes> and the <edge source target>
// elements of its <edges>; an edge may come before the nodes it joins.
//
// Direction: defaultedgetype="directed" makes the graph directed; anything
// else ("undirected", the default, or "mutual") undirected. An edge whose
// own type differs is read like the others, with one note for the file.
//
// Attributes: every <attribute id title type> of an <attributes
// class="node|edge"> is a column of LoadedGraph::attributes named by its
// title (by its id when it has none), with its <default>. GEXF's integer,
// long, float, double, boolean and string keep their types (short and byte
// are ints); other types (liststring, date, anyURI, ...) are kept as
// strings, with a note. Each <attvalue for=... value=...> (id=... in GEXF
// 1.1) of a node or edge is a value, which must be one of the type (else an
// InputError on its line); values of undeclared attributes are not kept, and
// an attribute given twice in one element (dynamic values) keeps its first,
// each with a note. An edge's weight="..." and label="..." are the edge
// columns "weight" (double) and "label" (string), unless a declared edge
// attribute has that title (then the declared one is kept, with a note);
// the weight, or else a declared "weight" attribute, is also the edge's
// weight (EdgeWeights.h).
//
// A node's name is its label when it has a non-empty one, else its id
// (required, non-empty, unique), as NodeNaming.h says. An edge must join
// declared nodes. Hierarchies (nodes inside nodes) and viz elements are not
// read, the first with a note. Element names are matched without their
// namespace prefix.
//
// Bounds: elements nested at most limits::maxXmlDepth deep, ids and labels
// of at most limits::maxNameBytes, limits::maxNodes nodes and
// limits::maxEdges edges; no entity expands (XmlDocument.h). Errors name the
// line of the element at fault.
#ifndef VEMORA_GRAPHIO_GEXFREADER_H
#define VEMORA_GRAPHIO_GEXFREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readGexf(std::string_view content, const std::string &file, NoteSink notes,
                     const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
