/*
 * Names the nodes in one pass over the preferred names, and on the first clash throws that table
 * away and makes a second pass over the identifiers alone.
 */
#include "graphio/graph/NodeNaming.h"

#include "graphio/Errors.h"

namespace vmr::graphio {

void nameNodes(NameTable &names, const NodeNaming &naming, const std::string &file,
               const NoteSink &notes) {
  for (std::size_t i = 0; i < naming.ids.size(); ++i) {
    std::string_view name = naming.preferred[i].empty() ? naming.ids[i] : naming.preferred[i];
    if (names.insert(name).second)
      continue;
    if (notes)
      notes(location(file, naming.lineOf(i)) + "note: another node already has the name '" +
            printable(name) + "'; every node is named by its " + naming.idWord);
    // A fresh table makes the identifiers count from 0 again, in node order.
    names = NameTable();
    for (std::string_view id : naming.ids)
      names.insert(id);
    return;
  }
}

} // namespace vmr::graphio
