// The METIS reader: graph files as METIS and KaHIP (gpmetis, kaffpa) read
// them and as the graph-partitioning collections hand them over:
//
//   % comment
//   3 2 011          n m [fmt [ncon]]
//   5 2 3            vertex 1: its weight 5, neighbour 2 (edge weight 3)
//   1 1 3 3 4        vertex 2: its weight 1, neighbours 1 (3) and 3 (4)
//   2 2 4            vertex 3: its weight 2, neighbour 2 (4)
//
// The header gives n vertices and m undirected edges; fmt, when given, is up
// to three binary digits: the last one says the edges have weights, the
// middle one that the vertices have ncon weights (1 when ncon is not given),
// the first that the vertices have sizes. Then one line per vertex, 1 to n,
// in order: its size, its weights, then its neighbours (1-based), each
// followed by the edge's weight. A vertex without neighbours has an empty
// line; `%` lines are comments anywhere; blank lines after the n-th vertex
// are allowed.
//
// The graph is undirected, nodes "1" .. "n". Each edge is listed in the lines
// of both its ends, with the same weight: it is created once, when the line of
// its smaller end lists it (so edges come in the order of those lines), and
// the other listing is checked. An edge weight is the edge's weight
// (EdgeWeights.h); vertex weights are the node attribute "weight" (with ncon
// > 1, "weight1", "weight2", ...), sizes "size" (integers, as METIS takes
// them).
//
// Refused on their line: a header that is not 2 to 4 counts, a vertex index
// outside 1..n, a self-loop, a missing edge weight, an edge listed by one end
// only or with two weights, more lines than n vertices; and on the header's
// line, an edge count other than m or fewer vertex lines than n. Bounds: n at
// most ReadOptions::declaredNodesWithoutBytes (by default
// limits::pajekVerticesWithoutBytes) + limits::pajekVerticesPerByte per
// byte of the file (a vertex takes at least its line end), at most
// limits::maxEdges edges, ncon at most 1024.
#ifndef VEMORA_GRAPHIO_METISREADER_H
#define VEMORA_GRAPHIO_METISREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readMetis(std::string_view content, const std::string &file, NoteSink notes,
                      const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
