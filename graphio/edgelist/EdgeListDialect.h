// EdgeListDialect: how an edge list is written — its delimiter and whether
// its first data line is a header — decided from the first lines of the
// file, unless ReadOptions says it outright.
//
// The sample is the data lines (neither blank nor comments) among the
// complete lines of the first 64 KiB (at least the first line), at most
// 1000 of them; it depends on the content only, never on how it is read.
//
// Delimiter, when Auto:
// - Tab when every sampled data line holds a tab;
// - else Comma when every sampled data line holds a comma that separates
//   fields as CSV does: outside double quotes and outside the braces and
//   brackets of a data column ("a b {'weight': 1, 'color': 'red'}", as
//   networkx writes attributes, stays blank-separated);
// - else Space.
// A note tells where the choice could surprise: commas chosen while names
// hold blanks, blanks chosen while names hold commas, blanks chosen because
// only some lines hold tabs.
//
// Header, when Auto: the first data line is a header only when plainly one,
// always with a note:
// - its first two fields are a known pair of column names, in any case:
//   source/target, src/dst, from/to, node1/node2, fromnodeid/tonodeid,
//   id1/id2, source/destination, node/community, node/value (the last two
//   as vemora writes its results);
// - or its third field is "weight";
// - or its first two fields are not numbers while those of at least two
//   more sampled lines all are.
// When only one more line holds numbers, the first line stays an edge, with
// a note.
//
// The first data line also tells when the file is plainly another format:
// XML ("<?xml", "<graphml", ...) or GML ("graph [", igraph's "Creator
// \"...\""); that is an InputError naming the --input-format to use.
#ifndef VEMORA_GRAPHIO_EDGELISTDIALECT_H
#define VEMORA_GRAPHIO_EDGELISTDIALECT_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/graph/LineCounts.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vmr::graphio {

struct EdgeListDialect {
  Delimiter delimiter = Delimiter::Space; // never Auto
  bool header = false;
  std::size_t headerLine = 0; // the header's line (1-based) when there is one
  std::size_t headerEnd = 0;  // the offset past the header's line end
  // The lines up to headerEnd: the comments and blanks before the header,
  // and the header.
  LineCounts skipped;
};

// The bytes the sample is taken from: at most this many, in complete lines.
constexpr std::size_t dialectSampleBytes = std::size_t(64) << 10;

// sample: complete lines from the start of the input (byte-order mark
// removed); a last line without its line end is taken as complete.
// Throws InputError when the content is another format.
EdgeListDialect chooseDialect(std::string_view sample, const ReadOptions &options,
                              const std::string &file, const NoteSink &notes);

} // namespace vmr::graphio

#endif
