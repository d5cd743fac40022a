// UnreadFormats: the content checks of graph formats this program does not
// read, so that such a file is refused by the name of its format, with the
// tool or command that converts it, instead of being misread as an edge list
// (ContentFormat.h asks them after every format it reads). Each is narrow:
// - graph6, sparse6, digraph6: the header `>>graph6<<` (and its kin), or a
//   first line of graph6 bytes (63 to 126) of exactly the length its vertex
//   count gives, or one starting with ':' (sparse6) or '&' (digraph6);
// - LEDA: a first line `LEDA.GRAPH`;
// - DIMACS: after `c` comment lines, a problem line `p WORD N M` followed
//   by `e` or `a` lines;
// - UCINET DL: a first line `dl` followed by `n=`, `n =` or `nm=`;
// - GDF (GUESS, Gephi): a first line starting with `nodedef>`;
// - GXL: XML whose root element is <gxl> (said by ContentFormat);
// - TGF (yEd): a line `#` alone between node lines and edge lines;
// - Cytoscape SIF: at least three lines `SOURCE TYPE TARGET...`, the types
//   words from a small set that are never a node, the targets no numbers,
//   no line marked '#' or '%';
// - an adjacency matrix (igraph write_adjacency, numpy savetxt): the whole
//   content n lines of n numbers each (n >= 3), mostly zeros; or, in a
//   longer file, lines of the same at least 8 numbers, mostly zeros;
// - networkx forest_str text: a first line starting with `╙── `, `╟── ` or
//   `+-- ` over lines drawn with `└── `, `├── `, `L-- ` or `|-- `.
#ifndef VEMORA_GRAPHIO_UNREADFORMATS_H
#define VEMORA_GRAPHIO_UNREADFORMATS_H

#include <optional>
#include <string>
#include <string_view>

namespace vmr::graphio {

struct UnreadFormat {
  std::string name;   // "graph6", "DIMACS", ...
  std::string advice; // how to convert it, for after "; "
};

// The format head (blanks and a byte-order mark already dropped) plainly is,
// among the formats above; whole says that head is the whole content.
std::optional<UnreadFormat> unreadLook(std::string_view head, bool whole);

// The advice for GXL, which ContentFormat recognises by its root element.
UnreadFormat gxlFormat();

} // namespace vmr::graphio

#endif
