// The DOT reader: Graphviz's graph language as Graphviz (dot -Tcanon,
// gml2gv), igraph (write_dot), networkx (write_dot through pydot or
// pygraphviz) and people write it:
//
//   /* a comment */  strict digraph "G" {
//     node [shape=box];  edge [weight=2]
//     a -> b -> c [label="x", weight=1.5]   // a chain: a->b, b->c
//     subgraph cluster_0 { d; e }  -> a     # d->a, e->a
//     "a \"quoted\" name" [label=<<b>html</b>>]
//   }
//
// The first graph of the file is read: `graph` (undirected, `--`) or
// `digraph` (directed, `->`), optionally `strict` (a repeated edge is the
// same edge, its attributes updated) and named; keywords in any letter case.
// IDs are names ([A-Za-z_\x80-\xFF][A-Za-z_0-9\x80-\xFF]*), numerals (-1.5,
// .5), double-quoted strings (`\"` is a quote, a backslash before a line end
// joins the lines, any other backslash stays, `"a" + "b"` is "ab") and HTML
// strings (<...> with nested angle brackets, kept without the outer pair).
// Comments: /* */, //, and lines starting with '#'. Statements end at ';',
// a line end or the next statement; ',' and ';' separate attributes.
//
// Nodes are created at their first appearance (a node statement or an edge
// end), edges in statement order; an edge end that is a subgraph stands for
// every node the subgraph holds (so `{a b} -- c` is a--c, b--c). `node [...]`
// and `edge [...]` set defaults for what is created after them in the same
// (sub)graph and the subgraphs inside it. Kept: a node's `name` (its name,
// as igraph writes it; else its ID) and `label` (the node attribute
// "label"; Graphviz's default "\N", the name, is none), an edge's `weight` (EdgeWeights.h) and
// `label` (the edge attribute "label"). Other attributes, ports (a:p:n) and graph attributes are
// not read, with one note for the attributes.
//
// Refused, on the line at fault: a `->` in a graph or `--` in a digraph, an
// empty ID as a node, a numeral run into letters (`2a`), an unclosed string
// or comment, anything the grammar does not allow. Bounds: IDs of at most
// limits::maxNameBytes, subgraphs nested at most limits::maxDotDepth deep,
// at most limits::dotEdgesWithoutBytes + limits::dotEdgesPerByte per byte of
// the file edges (a subgraph end makes many edges from few bytes).
#ifndef VEMORA_GRAPHIO_DOTREADER_H
#define VEMORA_GRAPHIO_DOTREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LoadedGraph.h"

#include <string>
#include <string_view>

namespace vmr::graphio {

LoadedGraph readDot(std::string_view content, const std::string &file, NoteSink notes,
                    const ReadOptions &options = {});

} // namespace vmr::graphio

#endif
