// The adjacency-list readers: networkx's two text forms and igraph's LGL,
// each line a node and its neighbours rather than one edge.
//
// networkx write_adjlist ("adjlist"): "u v1 v2 ...": node u (created even
// without neighbours), then an edge u-v for each neighbour, in line order;
// networkx writes each undirected edge once, at the node written first.
//
// networkx write_multiline_adjlist ("multiline-adjlist"): "u k", then k lines
// "v {data}", each an edge u-v whose data is the Python dict networkx wrote
// ({'weight': 2.5, ...}; its 'weight' is the edge's weight, other keys are
// not read, with one note).
//
// For both, as networkx reads them: fields are separated by blanks (names hold
// none), '#' starts a comment that runs to the line end (so networkx's header
// lines are comments, and so is the rest of a line after a '#'), the graph is
// undirected (networkx's files do not say; its default), and nodes are
// created in order of first appearance.
//
// igraph write_lgl ("lgl"): "# u" starts the block of node u; each following
// line "v [w]" is an edge u-v of weight w, until the next "# " line. The
// graph is undirected, nodes in order of first appearance.
//
// Lines end at LF, CRLF or CR; blank lines are skipped. Refused on their
// line: a multiline count that is not a number or more neighbour lines than
// the file has, an LGL edge line before the first "# u" or with more than two
// fields, a dict whose 'weight' is no number. Bounds: names of at most
// limits::maxNameBytes, limits::maxNodes nodes, limits::maxEdges edges.
#ifndef VEMORA_GRAPHIO_ADJACENCYLISTREADER_H
#define VEMORA_GRAPHIO_ADJACENCYLISTREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

enum class AdjacencyForm { AdjList, MultilineAdjList, Lgl };

LoadedGraph readAdjacencyList(AdjacencyForm form, std::string_view content, const std::string &file,
                              NoteSink notes, const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
