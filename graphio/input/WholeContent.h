// WholeContent: the rest of an input read into memory for the readers that
// parse a whole file (GML, GraphML, GEXF, Pajek, DOT, Matrix Market, METIS,
// JSON, the adjacency lists), refused as soon as it plainly is no graph file
// or would take memory out of all proportion to what it is:
//
// - a NUL byte is an InputError on its line at once, since no text graph
//   format holds one: /dev/zero, /dev/urandom and binary files stop within
//   the first block instead of filling memory (UTF-16 and UTF-32 text, which
//   is full of NUL bytes, is told by its first bytes and let through for the
//   XML readers);
// - a compressed input may decompress to at most wholeContentFloor +
//   wholeContentRatio times the compressed bytes read so far: a graph file
//   compresses by a factor of 5 to 50, a "bomb" (a 785-byte bzip2 file of
//   1 GiB of zeros) by a million. Beyond the bound the input is refused,
//   naming the bound; a plain file has none (its memory is its size), so
//   decompressing it first reads such a file after all.
#ifndef VEMORA_GRAPHIO_WHOLECONTENT_H
#define VEMORA_GRAPHIO_WHOLECONTENT_H

#include "graphio/input/InputSource.h"

#include <cstdint>
#include <string>

namespace vmr::graphio {

constexpr std::uint64_t wholeContentFloor = std::uint64_t(64) << 20;
constexpr std::uint64_t wholeContentRatio = 1024;

// Appends the rest of input to out as above; throws InputError.
void readWholeContent(InputSource &input, std::string &out);

} // namespace vmr::graphio

#endif
