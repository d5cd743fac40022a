// EdgeListBlock: a run of complete lines of an edge list turned into edge
// records, independently of every other block, so that the blocks of a
// file can be tokenised on several threads at once.
//
// An edge is its two names (views into the block's bytes, or into its arena
// for a quoted name with doubled quotes) with their hashes (hashName, the
// part NameTable uses), source then target, and its line within the block. Tokenising stops at
// the block's first faulty line: the records before it are kept, and the
// fault waits in the block until the reader, going through the blocks in
// order, reaches it; so the reader reports the first faulty line of the
// whole file, as one sequential pass would.
//
// Which lines are data, comments or blank, and whether the first field is an
// index to drop, LineRules says (EdgeListFields.h). Lines are checked against limits::maxLineBytes
// and names against limits::maxNameBytes; with weights, the third field must be a decimal number >=
// 0 (DecimalNumber.h), and an edge without one weighs 1.
#ifndef VEMORA_GRAPHIO_EDGELISTBLOCK_H
#define VEMORA_GRAPHIO_EDGELISTBLOCK_H

#include "graphio/ReadOptions.h"
#include "graphio/edgelist/EdgeListFields.h"
#include "graphio/graph/NameTable.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vmr::graphio {

struct EdgeListBlock {
  const char *begin = nullptr;
  const char *end = nullptr; // after a line end, or the end of the input

  // Filled by tokenize().
  std::size_t lines = 0;                // lines started in the block
  std::vector<NameRef> names;           // two per edge
  std::vector<std::uint32_t> edgeLines; // one per edge, 1-based within the block
  std::vector<double> weights;          // one per edge, when weights are read
  std::deque<std::string> arena;
  std::size_t faultLine = 0; // 0: no fault
  std::string fault;
  // The first line with columns that are not read (0: none), and whether
  // the first of them is a number.
  std::size_t extraLine = 0;
  bool extraNumeric = false;
  // With weights, the first line without one (0: none); it weighs 1.
  std::size_t unweightedLine = 0;
  // Comment and blank lines, with the first of each within the block; of
  // the lines marked '#' or '%', those read as data and the comments among
  // them that split into fields like data.
  std::size_t comments = 0, firstComment = 0;
  std::size_t blanks = 0, firstBlank = 0;
  std::size_t markedData = 0, firstMarkedData = 0;
  std::size_t markedComments = 0, firstMarkedComment = 0;
};

// Room for the records a block of its bytes most likely holds, so that
// tokenising does not grow them. The reader calls it on the thread that cuts
// the blocks as well: their memory then comes from that thread's allocator
// arena, which gives it back to the system once the read frees it (the
// arenas of the tokenising threads keep theirs).
void reserveRecords(EdgeListBlock &block, bool weights);

// Tokenises block.begin to block.end, its lines taken as rules says; never
// throws but std::bad_alloc.
void tokenize(EdgeListBlock &block, Delimiter delimiter, const edgelist::LineRules &rules,
              bool weights);

// The notes of a file's first extraLine (extraNumeric: whether its third
// field is a number; weights: whether weights are read) and of its first
// unweightedLine, as the reader gives them once per file.
std::string extraColumnsNote(bool weights, bool extraNumeric);
std::string unweightedNote();

} // namespace vmr::graphio

#endif
