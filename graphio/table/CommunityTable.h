// Reading a node-to-community table: the tables the program writes
// (TableWriter.h) and the plain forms data sets keep their ground truth in.
//
// - json: '[' or '{' first: an array of {"node": NAME, KEY: LABEL} objects.
// - The program's tsv and csv: a header line "node<TAB>COLUMN" or
//   "node,COLUMN" (any column name), then one row per node. tsv fields
//   decode the writer's escapes (appendTsvField of TextCodec.h); csv fields
//   are RFC 4180 (a quoted field may span lines).
// - Plain tables: "NODE COMMUNITY" on each line, the two fields separated by
//   a tab, a comma, or a run of blanks, as the first data line shows; lines
//   whose first character is '#' or '%' before the first data line are
//   comments. The first data line is a header when its first field is "node",
//   or when its second field is not a whole number while every other line's
//   is ("id community" over numbered communities).
//
// Labels are compared as text, a json number by its shortest text, so 3 in
// json and "3" in tsv are one community. Blank lines and a UTF-8 byte-order
// mark are skipped. Every fault is an InputError naming the file and line
// (json: the record): a row without exactly two fields, an empty node name or
// label, a node named twice, a json number beyond a double's range.
#ifndef VEMORA_GRAPHIO_COMMUNITYTABLE_H
#define VEMORA_GRAPHIO_COMMUNITYTABLE_H

#include "graphio/graph/NameTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vmr::graphio {

struct CommunityTable {
  std::string file;                // as messages name it
  NameTable nodes;                 // row i's node, in table order
  std::vector<unsigned int> of;    // row i's community, numbered by first appearance
  std::vector<std::string> labels; // community c's label as the table spells it
  std::vector<std::size_t> line;   // the line giving row i (0 in json)

  unsigned int size() const { return nodes.size(); }
  unsigned int communityCount() const { return static_cast<unsigned int>(labels.size()); }
};

// path "-" is standard input. Throws InputError.
CommunityTable readCommunityTable(const std::string &path);
// The same from text already read; file names it in messages.
CommunityTable parseCommunityTable(std::string_view text, const std::string &file);

} // namespace vmr::graphio

#endif
