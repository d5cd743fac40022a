// Naming the nodes of a file that gives them an identifier and, perhaps, a
// friendlier name (GML, GraphML and GEXF labels or igraph's "name", Pajek
// labels): every node takes its preferred name when it has a non-empty one,
// else its identifier. When two nodes would get the same name that way,
// every node is named by its identifier instead, with one note at the node
// that clashed, so that names stay unique and the choice is never silent.
#ifndef VEMORA_GRAPHIO_NODENAMING_H
#define VEMORA_GRAPHIO_NODENAMING_H

#include "graphio/Notes.h"
#include "graphio/graph/NameTable.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vmr::graphio {

struct NodeNaming {
  // Per node, in node order: its preferred name ("" for none) and its
  // identifier (unique).
  std::vector<std::string_view> preferred;
  std::vector<std::string_view> ids;
  // The line node i is declared on, asked only for the note.
  std::function<std::size_t(std::size_t)> lineOf;
  // How the note calls the identifier: "id" or "number".
  const char *idWord = "id";
};

// Fills names (empty before) as described above.
void nameNodes(NameTable &names, const NodeNaming &naming, const std::string &file,
               const NoteSink &notes);

} // namespace vmr::graphio

#endif
