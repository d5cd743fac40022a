// A community table (graphio/table/CommunityTable.h) as a partition: of a
// graph's nodes, matched by name, or of the nodes of another table.
#ifndef VEMORA_ANALYSIS_TABLEMATCHING_H
#define VEMORA_ANALYSIS_TABLEMATCHING_H

#include "analysis/partition/Communities.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/table/CommunityTable.h"

#include <string>
#include <vector>

namespace vmr::analysis {

// The communities of table in the order of the graph's nodes. A node of the
// graph missing from the table, or a node of the table the graph does not
// have, is an InputError naming it.
Communities communitiesOfGraph(const graphio::LoadedGraph &graph,
                               const graphio::CommunityTable &table, const std::string &graphFile);

// The table's community of each of the graph's nodes, in node order, as
// the table numbers its communities (0 .. count - 1), and -1 for a node the
// table leaves out; a node of the table the graph does not have is an
// InputError naming it (initial labels: a table may label a few nodes only).
std::vector<long long> partialCommunitiesOfGraph(const graphio::LoadedGraph &graph,
                                                 const graphio::CommunityTable &table,
                                                 const std::string &graphFile);

// Two tables of the same nodes, in any order, matched by name: the second's
// communities put in the first's node order. A node in one table only is an
// InputError naming it and the table that lacks it.
struct MatchedPartitions {
  std::vector<unsigned int> first, second;
};
MatchedPartitions matchTables(const graphio::CommunityTable &first,
                              const graphio::CommunityTable &second);

} // namespace vmr::analysis

#endif
