#include "graphio/graph/WrittenColumns.h"

#include "graphio/Errors.h"

namespace vmr::graphio {

WrittenColumns chooseColumns(const LoadedGraph &graph, const NodeResult &result,
                             const ColumnRule &rule) {
  WrittenColumns chosen;
  for (int kind = 0; kind < 2; ++kind) {
    bool node = kind == 0;
    const AttributeTable &table = node ? graph.attributes.nodes : graph.attributes.edges;
    for (const AttributeColumn &c : table.columns()) {
      ColumnVerdict verdict;
      if (node && c.name() == result.column)
        verdict = {false, "the result '" + result.column + "' takes its place"};
      else if (rule)
        verdict = rule(node, c);
      if (verdict.write)
        (node ? chosen.nodes : chosen.edges).push_back(&c);
      else if (!verdict.reason.empty())
        chosen.leftOut.push_back({node, c.name(), verdict.reason});
    }
  }
  return chosen;
}

void noteLeftOut(const WrittenColumns &columns, const std::string &file, const NoteSink &notes) {
  if (!notes)
    return;
  for (const LeftOutColumn &c : columns.leftOut)
    notes(location(file, 0) + "note: the " + (c.node ? "node" : "edge") + " attribute '" +
          printable(c.name) + "' is not written: " + c.reason);
}

std::vector<ColumnCursor> cursors(const std::vector<const AttributeColumn *> &columns) {
  std::vector<ColumnCursor> all;
  all.reserve(columns.size());
  for (const AttributeColumn *c : columns)
    all.emplace_back(*c);
  return all;
}

} // namespace vmr::graphio
