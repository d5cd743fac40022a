// The table writers: one line (or record) per node, in node order.
//
// tsv: a header "node<TAB>COLUMN", then "name<TAB>value"; tabs, LFs, CRs
//      and backslashes in a name are written as \t, \n, \r and \\, every
//      other byte as it stands (CommunityTable.h reads them back).
// csv: the same with commas, fields quoted as RFC 4180 asks.
// json: an array of {"node": name, COLUMN: value} objects, one per line;
//      a name that is not UTF-8 is refused (FormatError), since JSON
//      strings cannot carry it, and values JSON cannot hold (NaN,
//      infinities) become null.
// A result with a second column (NodeResult::second) gets it as a third
// column, "node<TAB>COLUMN<TAB>SECOND" (a third key in json), its values as
// the shortest text that reads back to the same double.
// Whole-number columns are written as integers, others as the shortest text
// that reads back to the same double.
#ifndef VEMORA_GRAPHIO_TABLEWRITER_H
#define VEMORA_GRAPHIO_TABLEWRITER_H

#include "graphio/graph/LoadedGraph.h"
#include "graphio/output/Sink.h"
#include "graphio/table/NodeResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vmr::graphio {

enum class TableFormat { Tsv, Csv, Json };

// Throws FormatError for json when a name is not UTF-8 (jsonCanCarry).
void writeTable(Sink &out, TableFormat format, const LoadedGraph &graph, const NodeResult &result);

// Whether a json string can carry name as it is (it is UTF-8).
bool jsonCanCarry(std::string_view name);

// The same bytes in pieces, for a writer that does not hold every row in one
// LoadedGraph (vemora-mpi, whose processes each hold a range of the nodes):
// the header (before the first row), one row (index: the node's position, 0
// for the first), and the end (after the last row; nodes: how many rows).
// appendTableRow never throws: a json name that is not UTF-8 has its bytes
// replaced by U+FFFD, so such a writer checks jsonCanCarry first to refuse.
void appendTableHeader(std::string &out, TableFormat format, const std::string &column);
void appendTableRow(std::string &out, TableFormat format, const std::string &column, bool integral,
                    std::string_view name, double value, std::uint64_t index);
void appendTableEnd(std::string &out, TableFormat format, std::uint64_t nodes);

} // namespace vmr::graphio

#endif
