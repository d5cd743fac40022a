/*
 * Splits a graph's attribute columns into those to write and those to leave out, taking the node
 * table first and the edge table second. The choice holds plain pointers to the graph's own
 * columns, so the graph must outlive it. The cursors made from the chosen lists then walk each
 * column once, forward.
 */
#include "graphio/graph/WrittenColumns.h"

#include "graphio/Errors.h"

namespace vmr::graphio {

WrittenColumns chooseColumns(const LoadedGraph &graph, const NodeResult &result,
                             const ColumnRule &rule) {
  WrittenColumns chosen;
  // A graph without edges has no weight to carry.
  if (graph.weights && graph.attributes.edges.find("weight") == nullptr &&
      graph.graph->numberOfEdges() > 0) {
    // The edges list will hold a plain pointer to this column, and shared ownership keeps it valid
    // in every copy of the result.
    chosen.readWeights = std::make_shared<AttributeColumn>("weight", AttributeType::Double);
    std::size_t position = 0;
    for (vmr::edge e : graph.graph->edges()) {
      AttributeValue value;
      value.real = graph.weights->getEdgeValue(e);
      chosen.readWeights->set(position++, value);
    }
  }
  for (int kind = 0; kind < 2; ++kind) {
    bool node = kind == 0;
    const AttributeTable &table = node ? graph.attributes.nodes : graph.attributes.edges;
    std::vector<const AttributeColumn *> all;
    for (const AttributeColumn &c : table.columns())
      all.push_back(&c);
    // Added after the table's own columns, so it comes last and the rule may still refuse it.
    if (!node && chosen.readWeights)
      all.push_back(chosen.readWeights.get());
    for (const AttributeColumn *column : all) {
      const AttributeColumn &c = *column;
      ColumnVerdict verdict;
      // Tested before the rule, which is therefore not asked about this column. An edge column of
      // the same name is unaffected.
      if (node && c.name() == result.column)
        verdict = {false, "the result '" + result.column + "' takes its place"};
      else if (rule)
        verdict = rule(node, c);
      // A column refused without a reason enters neither list, so no note mentions it.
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
