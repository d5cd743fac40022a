// The Matrix Market reader: sparse matrices in the coordinate format, as
// scipy (scipy.io.mmwrite), networkx (through scipy), MATLAB and the
// SuiteSparse collection write them, read as the graph whose adjacency they
// are:
//
//   %%MatrixMarket matrix coordinate real symmetric
//   % comments
//   4 4 3
//   2 1 2.5
//   3 2 1
//   4 4 0.5
//
// The banner (words in any letter case) gives the field, `pattern` (no
// values), `integer` or `real`, and the symmetry: `general` (a directed
// graph: entry i j is the arc from node i to node j), `symmetric` (an
// undirected one: each stored entry, of the lower triangle or the upper, is
// one edge) or `skew-symmetric` (undirected, each entry an edge weighing the
// value's magnitude, with a note). The size line `M N NNZ` follows the `%`
// comments; then exactly NNZ entry lines `i j [value]`, 1-based. The value is
// the edge's weight (EdgeWeights.h).
//
// Every row and column index is a node, with entries or not. A square matrix
// (M = N) has the nodes "1" .. "N"; a rectangular one is a bipartite graph
// (undirected) with the row nodes "r1" .. "rM", then the column nodes "c1" ..
// "cN", so that no row name meets a column name (with a note). Edges are
// created in entry order.
//
// Refused by name: the `array` (dense) format, `complex` and `hermitian`
// matrices, vectors. Refused on their line: a banner that is none, a size
// line that is not three counts, an index outside 1..M or 1..N, a missing or
// extra value, fewer or more entries than NNZ, a symmetric matrix that is not
// square. Bounds: M + N at most ReadOptions::declaredNodesWithoutBytes (by
// default limits::pajekVerticesWithoutBytes) + limits::pajekVerticesPerByte
// per byte of the file (and limits::maxNodes),
// NNZ at most limits::maxEdges.
#ifndef VEMORA_GRAPHIO_MATRIXMARKETREADER_H
#define VEMORA_GRAPHIO_MATRIXMARKETREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readMatrixMarket(std::string_view content, const std::string &file, NoteSink notes,
                             const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
