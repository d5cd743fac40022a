// The Pajek reader: .net files as Pajek, networkx (write_pajek) and igraph
// (write_pajek) write them:
//
//   *Vertices 3
//   1 "Mr. Hi" 0.0 0.0 ellipse club "Mr. Hi"
//   2 b
//   *Edges
//   1 2 4.5
//   *Arcs
//   2 3
//   *Arcslist
//   1 2 3
//
// Lines are split at LF, CRLF or CR alone. Section lines start with '*' (any
// letter case): "*Network" (skipped), "*Vertices N" (N >= 0, first, once;
// a second number, the size of one mode of a two-mode network, is ignored),
// then any number of "*Edges", "*Arcs", "*Edgeslist" and "*Arcslist"
// sections (anything after the section word, such as ":2 label", is
// ignored). "*Matrix" and other sections are refused; a second "*Network"
// or "*Vertices" ends the network with a note. '%' starts a comment line;
// blank lines are skipped.
//
// Vertex lines "i label ..." name vertex i (1..N, once each) by its label:
// unquoted, up to the next blank; quoted, up to the first '"' followed by a
// blank or the line end that leaves an even number of quotes inside (else
// the first so followed), so that networkx's "say "hi"" gives say "hi" and
// "Carol "CJ" Doe" gives Carol "CJ" Doe; igraph's escapes \" and \\ inside
// are a quote and a backslash ("Carol \"CJ\" Doe" gives Carol "CJ" Doe). A
// vertex without a line or label is named by its number; if two vertices
// would get the same name, every vertex is named by its number, with a note
// (NodeNaming.h). Coordinates, shape and parameters after the label are not
// read, with one note for the file.
//
// "*Edges" lines "i j [w]" are undirected edges, "*Arcs" lines directed ones;
// "*Edgeslist" and "*Arcslist" lines "i j k ..." join i to each of j, k, ...
// The graph is directed when the file has an arcs section; the edges of an
// edges section then become two arcs, one each way, with a note. The third
// column of an edges or arcs line, when it is a number, is the weight
// (EdgeWeights.h; with weights read, a third column that is no finite number
// >= 0 is an error); further columns are ignored with the note above.
//
// Nodes are created in vertex-number order (1 first), edges in line order.
//
// Bounds: names of at most limits::maxNameBytes, N at most
// ReadOptions::declaredNodesWithoutBytes (by default
// limits::pajekVerticesWithoutBytes) + limits::pajekVerticesPerByte per byte
// of the file (and limits::maxNodes), limits::maxEdges edges. Every
// violation is an InputError on its line.
#ifndef VEMORA_GRAPHIO_PAJEKREADER_H
#define VEMORA_GRAPHIO_PAJEKREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readPajek(std::string_view content, const std::string &file, NoteSink notes,
                      const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
