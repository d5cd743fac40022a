// Reading a node-to-community table back: the tsv, csv and json tables the
// program writes (graphio/table/TableWriter.h), told apart by their first bytes:
// '[' or '{' opens json; otherwise the header line "node<TAB>COLUMN" or
// "node,COLUMN" says tsv or csv. Any second column name is accepted
// ("community", "value", a ground truth's own), and any label: labels are
// compared as text, a json number by its shortest text, so 3 in json and "3"
// in tsv are one community.
//
// tsv fields decode the writer's \t, \n and \r; csv fields are RFC 4180 (a
// quoted field may span lines). Blank lines and a UTF-8 byte-order mark are
// skipped. Every fault is an InputError naming the file and line (json: the
// record): a header that is not the one above, a row without exactly two
// fields, an empty node name or label, a node named twice.
#ifndef VEMORA_ANALYSIS_COMMUNITYTABLE_H
#define VEMORA_ANALYSIS_COMMUNITYTABLE_H

#include "analysis/partition/Communities.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/graph/NameTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace vmr::analysis {

struct CommunityTable {
  std::string file;              // as messages name it
  graphio::NameTable nodes;      // node i's name, in table order
  Communities communities;       // node i's community
  std::vector<std::size_t> line; // the line giving node i (0 in json)

  unsigned int size() const { return nodes.size(); }
};

// path "-" is standard input. Throws InputError.
CommunityTable readCommunityTable(const std::string &path);
// The same from text already read; file names it in messages.
CommunityTable parseCommunityTable(std::string_view text, const std::string &file);

// The communities of table in the order of the graph's nodes. A node of the
// graph missing from the table, or a node of the table the graph does not
// have, is an InputError naming it.
Communities communitiesOfGraph(const graphio::LoadedGraph &graph, const CommunityTable &table,
                               const std::string &graphFile);

// Two tables of the same nodes, in any order, matched by name: the second's
// communities put in the first's node order. A node in one table only is an
// InputError naming it and the table that lacks it.
struct MatchedPartitions {
  std::vector<unsigned int> first, second;
};
MatchedPartitions matchTables(const CommunityTable &first, const CommunityTable &second);

} // namespace vmr::analysis

#endif
