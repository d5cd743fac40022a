// TextLooks: the content checks of the graph formats whose files start with
// a plain text of their own (ContentFormat.h asks them after XML, GML and
// Pajek). Each is narrow, as ContentFormat's are, so that no edge list is
// taken for another format for its names:
// - DOT: `[strict] graph|digraph [ID] {`, keywords in any letter case, after
//   blanks, /* */ and // comments and '#' lines, as Graphviz writes it.
#ifndef VEMORA_GRAPHIO_TEXTLOOKS_H
#define VEMORA_GRAPHIO_TEXTLOOKS_H

#include "graphio/input/ContentFormat.h"

#include <optional>
#include <string_view>

namespace vmr::graphio {

// The kind head (blanks and a byte-order mark already dropped) plainly is,
// among the formats above.
std::optional<ContentKind> textLook(std::string_view head);

} // namespace vmr::graphio

#endif
