// The JSON graph reader: the three forms networkx writes (json_graph), each
// indented or compact, keys in any order (json.dumps(sort_keys=True) too):
//
//   node_link_data:  {"directed": false, "multigraph": false, "graph": {},
//                     "nodes": [{"id": "a"}, ...],
//                     "links": [{"source": "a", "target": "b", "weight": 2.5}, ...]}
//                    ("edges" instead of "links", as networkx 3.4 writes it)
//   adjacency_data:  {..., "nodes": [{"id": "a"}, ...],
//                     "adjacency": [[{"id": "b", "weight": 2.5}], ...]}
//   cytoscape_data:  {"data": {}, "directed": false, "multigraph": false,
//                     "elements": {"nodes": [{"data": {"id": "a", ...}}],
//                                  "edges": [{"data": {"source": "a", "target": "b"}}]}}
//
// Nodes are named by their "id": a string as it is, a number as the file
// spells it, true or false; created in the order of the nodes list. Edges
// come in file order; the i-th list of "adjacency" holds the neighbours of
// the i-th node, and in an undirected graph, where each edge is listed by
// both its ends, an edge is taken from the list of its end that comes first
// (a self-loop once). "directed" (default false) gives the direction; an
// edge's "weight" is its weight (EdgeWeights.h). Other keys of the graph,
// the nodes and the edges are not read (one note for attributes).
//
// Refused: content that is not JSON (with the line of the fault), JSON that
// is none of the three forms, a node without an id or with a list or object
// as id (networkx's tuple nodes), two nodes with one id, an edge whose end is
// no listed node, more adjacency lists than nodes. These name the element
// ("links[3]"); JSON keeps no line of its own for an element. The file is
// read as a stream of events (nlohmann's SAX parser), never as a document
// tree: memory stays in proportion to the graph. Bounds: nesting at most
// limits::maxXmlDepth deep, ids of at most limits::maxNameBytes.
#ifndef VEMORA_GRAPHIO_NETWORKXJSONREADER_H
#define VEMORA_GRAPHIO_NETWORKXJSONREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readNetworkxJson(std::string_view content, const std::string &file, NoteSink notes,
                             const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
