/*
 * Turns community tables into label arrays by looking up node names, for a graph's nodes or for
 * the rows of another table. The two full matches look up every name of one side first and search
 * the other direction only when the sizes differ, which suffices as long as names are distinct on
 * each side. The partial match walks the table alone.
 */
#include "analysis/partition/TableMatching.h"

#include "graphio/Errors.h"

namespace vmr::analysis {

using graphio::InputError;

namespace {

std::string quoted(std::string_view name) {
  return "'" + graphio::printable(name) + "'";
}

} // namespace

Communities communitiesOfGraph(const graphio::LoadedGraph &graph,
                               const graphio::CommunityTable &table, const std::string &graphFile) {
  Communities result;
  result.of.resize(graph.nodeCount());
  // Maps the table's community numbers to the result's, with npos for a community no node has
  // reached yet.
  std::vector<unsigned int> renumbered(table.communityCount(), graphio::NameTable::npos);
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    unsigned int row = table.nodes.find(graph.name(i));
    if (row == graphio::NameTable::npos)
      throw InputError(table.file, 0,
                       "node " + quoted(graph.name(i)) + " of " + graphFile +
                           " is not in the table");
    unsigned int &c = renumbered[table.of[row]];
    // The label is copied only on the first meeting, so labels follow the order in which the
    // graph's nodes reach their communities, and a community no node uses gets no entry.
    if (c == graphio::NameTable::npos) {
      c = result.count();
      result.labels.push_back(table.labels[table.of[row]]);
    }
    result.of[i] = c;
  }
  // Every graph node has found its row by now, so 3 nodes and 3 rows leave nothing over, while a
  // fourth row has to be found and reported.
  if (table.size() != graph.nodeCount())
    for (unsigned int row = 0; row < table.size(); ++row)
      if (graph.names.find(table.nodes.name(row)) == graphio::NameTable::npos)
        throw InputError(table.file, table.line[row],
                         "node " + quoted(table.nodes.name(row)) + " is not in " + graphFile);
  return result;
}

std::vector<long long> partialCommunitiesOfGraph(const graphio::LoadedGraph &graph,
                                                 const graphio::CommunityTable &table,
                                                 const std::string &graphFile) {
  // Signed and wider than the table's unsigned numbers, so -1 cannot collide with one of them.
  std::vector<long long> of(graph.nodeCount(), -1);
  for (unsigned int row = 0; row < table.size(); ++row) {
    const unsigned int i = graph.names.find(table.nodes.name(row));
    if (i == graphio::NameTable::npos)
      throw InputError(table.file, table.line[row],
                       "node " + quoted(table.nodes.name(row)) + " is not in " + graphFile);
    of[i] = table.of[row];
  }
  return of;
}

MatchedPartitions matchTables(const graphio::CommunityTable &first,
                              const graphio::CommunityTable &second) {
  MatchedPartitions matched;
  // The first table fixes the order and neither side is renumbered, so equal numbers in the two
  // vectors do not mean the same community.
  matched.first = first.of;
  matched.second.resize(first.size());
  for (unsigned int row = 0; row < first.size(); ++row) {
    unsigned int other = second.nodes.find(first.nodes.name(row));
    if (other == graphio::NameTable::npos)
      throw InputError(first.file, first.line[row],
                       "node " + quoted(first.nodes.name(row)) + " is not in " + second.file);
    // If first lists x, y and second lists y, x with communities 4, 9, matched.second becomes 9,
    // 4.
    matched.second[row] = second.of[other];
  }
  if (second.size() != first.size())
    for (unsigned int row = 0; row < second.size(); ++row)
      if (first.nodes.find(second.nodes.name(row)) == graphio::NameTable::npos)
        throw InputError(second.file, second.line[row],
                         "node " + quoted(second.nodes.name(row)) + " is not in " + first.file);
  return matched;
}

} // namespace vmr::analysis
