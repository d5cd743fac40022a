// TextLooks: the content checks of the graph formats whose files start with
// a plain text of their own (ContentFormat.h asks them after XML, GML and
// Pajek). Each is narrow, as ContentFormat's are, so that no edge list is
// taken for another format for its names:
// - DOT: `[strict] graph|digraph [ID] {`, keywords in any letter case, after
//   blanks, /* */ and // comments and '#' lines, as Graphviz writes it.
// - Matrix Market: a first line starting with `%%MatrixMarket` (any case).
// - METIS: only a file seen whole (the head ends with it) that is a METIS
//   graph throughout: after `%` lines a header `n m [fmt [ncon]]`, exactly n
//   vertex lines of numbers, each edge listed by both its ends, m edges; any
//   larger METIS file is known by its name (.metis, .graph) or the option.
// - networkx JSON: an object (`{` first) whose first 64 KiB hold the keys
//   "directed" and "nodes" or "elements", as every form networkx writes.
// - networkx multiline adjacency list: blocks "u k" followed by k lines
//   "v {...}" (the dicts networkx writes), after '#' lines, as far as the
//   head goes, at least one block.
// - LGL: a first line "# u", then blocks of lines "v" or "v number", at least
//   two blocks within the head, and a one-field line (which no edge list
//   has) or a block's node that is another block's neighbour.
#ifndef VEMORA_GRAPHIO_TEXTLOOKS_H
#define VEMORA_GRAPHIO_TEXTLOOKS_H

#include "graphio/input/ContentFormat.h"

#include <optional>
#include <string_view>

namespace vmr::graphio {

// The kind head (blanks and a byte-order mark already dropped) plainly is,
// among the formats above; whole says that head is the whole content.
std::optional<ContentKind> textLook(std::string_view head, bool whole);

} // namespace vmr::graphio

#endif
