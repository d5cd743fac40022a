// ReadOptions: what the caller of a reader decides instead of the reader
// guessing: how edge-list fields are separated, whether a table's first line
// is a header, and whether edge weights are read.
#ifndef VEMORA_GRAPHIO_READOPTIONS_H
#define VEMORA_GRAPHIO_READOPTIONS_H

namespace vmr::graphio {

// How the fields of an edge-list line are separated. Auto decides from the
// data lines of the file itself.
enum class Delimiter { Auto, Tab, Comma, Space };

// Whether the first data line of an edge list is a header. Auto decides from
// its content.
enum class HeaderLine { Auto, Present, Absent };

struct ReadOptions {
  Delimiter delimiter = Delimiter::Auto;
  HeaderLine header = HeaderLine::Auto;
  // Read edge weights into LoadedGraph::weights; without it, weights in the
  // input are ignored with a note.
  bool weights = false;
};

} // namespace vmr::graphio

#endif
