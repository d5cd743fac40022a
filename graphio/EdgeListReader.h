// The edge-list reader: SNAP-style text, one edge per line.
//
// Format: tokens are separated by runs of spaces, tabs or commas (a CR before
// the line end counts as a separator, so CRLF files read as they are); a line
// whose first non-blank character is '#' or '%' is a comment; blank lines are
// skipped; a UTF-8 byte-order mark at the very start is dropped. Every other
// line is "SOURCE TARGET": both tokens are node names, any bytes but the
// separators; further columns are ignored, with one note for the whole file.
// A line with one token is an error, not an isolated node.
//
// Nodes are created in order of first appearance (a line's source before its
// target), edges in line order.
//
// Bounds: a line of at most limits::maxLineBytes, a name of at most
// limits::maxNameBytes, at most limits::maxNodes nodes and limits::maxEdges
// edges; a NUL byte in a name is refused (the input is likely binary).
//
// Cost: one pass, no allocation per line; each name is hashed once per
// occurrence, and lines are taken in batches so that the name table's slots
// are fetched ahead of use; memory is the graph plus the names.
#ifndef VEMORA_GRAPHIO_EDGELISTREADER_H
#define VEMORA_GRAPHIO_EDGELISTREADER_H

#include "LoadedGraph.h"
#include "Notes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vmr::graphio {

class InputSource;

// Incremental form: bytes may arrive in pieces of any size, split anywhere.
class EdgeListParser {
public:
  EdgeListParser(std::string displayName, NoteSink notes);
  // Parses every line completed by data; throws InputError.
  void feed(const char *data, std::size_t size);
  // Parses the last line (which needs no line end), builds the graph in
  // bulk and hands it over.
  LoadedGraph finish();

private:
  // An edge parsed but not yet created; its names point into the bytes
  // being parsed, so the batch is emptied before those are given up.
  struct Pending {
    std::string_view source, target;
    std::size_t line;
    std::uint64_t sourceHash, targetHash;
  };

  void process(const char *data, std::size_t size);
  void parseLine(const char *begin, const char *end);
  // Resolves the pending edges' names to node indices and keeps the edges
  // for the graph, hashing the names first so that the table slots can be
  // fetched from memory ahead of use.
  void flush();
  unsigned int nodeFor(std::string_view name, std::uint64_t hash);
  [[noreturn]] void fail(const std::string &reason) const;

  std::string file;
  NoteSink notes;
  LoadedGraph result;
  std::string head;  // the first bytes, until the byte-order mark is decided
  std::string carry; // an incomplete line held between feeds
  std::vector<Pending> batch;
  bool atStart = true;
  bool notedExtraColumns = false;
  std::size_t line = 0;
  unsigned int edges = 0;
};

LoadedGraph readEdgeList(InputSource &input, NoteSink notes);

} // namespace vmr::graphio

#endif
