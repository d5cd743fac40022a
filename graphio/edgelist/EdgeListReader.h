// The edge-list reader: text with one edge per line, as SNAP, networkx,
// igraph, pandas and spreadsheets write it.
//
// Format: a UTF-8 byte-order mark at the very start is dropped; lines end at
// LF, CRLF or a lone CR; blank lines and comments (first non-blank byte '#'
// or '%', as EdgeListDialect.h says) are skipped. Fields are separated by
// tabs, by commas (CSV, with RFC 4180 quotes), by semicolons or by runs of
// blanks, and the first data line may be a header (or pandas' index form,
// whose first column is dropped): EdgeListDialect.h says how all of it is
// decided and EdgeListFields.h
// how each form splits a line. Every data line is "SOURCE TARGET ...": the
// two node names (any bytes; "007" and "7" are two nodes); with
// ReadOptions::weights the third field is the edge's weight, a finite
// decimal number >= 0, kept in the edge property "weight" (an edge without
// one weighs 1, with one note for the file). Columns that are
// not read give one note for the whole file (saying so when they look like
// weights). A line with one field is an error, not an isolated node; a file
// without edges gives a graph without edges and a note.
//
// Nodes are created in order of first appearance (a line's source before its
// target), edges in line order, whatever the number of threads.
//
// Bounds: a line of at most limits::maxLineBytes, a name of at most
// limits::maxNameBytes, at most limits::maxNodes nodes and limits::maxEdges
// edges; a NUL byte in a name is refused (the input is likely binary).
// Errors name the first faulty line of the file.
//
// Work: the bytes are gathered into chunks of whole lines; each chunk is cut
// at line ends into blocks, the blocks are tokenised (EdgeListBlock.h) on
// the threads of OpenMP, their names enter the name table in one batch
// (NameTable::insertBatch), which writes the name indices of their edges
// straight into the kept edges, in file order, on all threads; the graph is built
// from them at the end in one bulk addition. On one thread each block's
// names are inserted one after another instead. A plain file's size sizes
// the kept edges and the name table before they grow. Memory is the graph,
// the names, and one chunk with its edges (a few megabytes per thread).
#ifndef VEMORA_GRAPHIO_EDGELISTREADER_H
#define VEMORA_GRAPHIO_EDGELISTREADER_H

#include "graphio/Notes.h"
#include "graphio/ReadOptions.h"
#include "graphio/edgelist/EdgeListBlock.h"
#include "graphio/edgelist/EdgeListDialect.h"
#include "graphio/graph/LoadedGraph.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmr::graphio {

class InputSource;

// How the reader divides its work; the result never depends on it.
struct EdgeListSettings {
  // Threads that tokenise; 0: OpenMP's default (omp_get_max_threads(),
  // which OMP_NUM_THREADS sets).
  int threads = 0;
  // Bytes a block is cut at (then extended to the next line end); 0: the
  // reader's default. Tests make it small so that a small input spans many
  // blocks.
  std::size_t blockBytes = 0;
};

// Incremental form: bytes may arrive in pieces of any size, split anywhere.
class EdgeListParser {
public:
  EdgeListParser(std::string displayName, NoteSink notes, const ReadOptions &options = {},
                 const EdgeListSettings &settings = {});
  // Parses every chunk completed by data; throws InputError.
  void feed(const char *data, std::size_t size);
  // Parses the complete lines that have come, without waiting for a whole
  // chunk (once the first lines have decided the dialect); throws InputError.
  void parseAvailable();
  // Parses the rest (the last line needs no line end) and hands the graph over.
  LoadedGraph finish();
  // Tells the parser about how many bytes will come (a plain file's size),
  // before the first feed(): the kept edges and the name table are then
  // sized from it once the first lines have shown the bytes per line.
  void expectBytes(std::uint64_t bytes) { expectedBytes = bytes; }

private:
  bool takeByteOrderMark(bool final);
  bool takeSample(bool final);
  bool takeOneSample(bool final);
  void expectFromSample(std::size_t sampleBytes);
  void dropParsed(std::size_t bytes);
  void parse(std::size_t bytes);
  void cutBlocks(std::size_t bytes);
  void tokenizeBlocks(int team);
  void addBlocksBatched();
  void keepBatched(std::size_t taken, std::size_t chunkEdges, const unsigned int *batched);
  void countBlock(const EdgeListBlock &block, std::size_t firstLine);
  void addBlock(EdgeListBlock &block, std::size_t firstLine, const unsigned int *batched);
  void addEdges(const std::vector<std::pair<unsigned int, unsigned int>> &ends,
                const std::vector<double> &weights);
  void releaseChunk();
  void buildGraph();
  void noteMarkedLines();
  [[noreturn]] void failLongLine();

  std::string file;
  NoteSink notes;
  ReadOptions options;
  int threads;
  std::size_t blockBytes;
  std::size_t chunkBytes;
  LoadedGraph result;
  EdgeListDialect dialect;
  std::string pending;       // bytes not yet parsed, from a line start
  std::size_t tailStart = 0; // in pending, past its last CR or LF
  bool bomChecked = false;
  bool decided = false;
  bool afterCr = false; // the parsed bytes ended with a CR: drop an LF that follows
  std::size_t line = 0; // lines before pending
  bool notedColumns = false;
  bool notedUnweighted = false;
  // Lines marked '#' or '%' read as data, and marked comments that split
  // into fields, with the first of each.
  std::size_t markedData = 0, firstMarkedData = 0;
  std::size_t markedComments = 0, firstMarkedComment = 0;
  unsigned int edges = 0;
  std::vector<EdgeListBlock> blocks;
  std::size_t blockCount = 0;
  std::vector<std::pair<unsigned int, unsigned int>> ends;
  std::vector<double> keptWeights; // one per kept edge, when weights are read
  std::vector<NameTable::Run> runs;
  std::vector<unsigned int> indices; // of a batch whose edges may pass a bound
  std::uint64_t expectedBytes = 0;
  std::uint64_t parsedBytes = 0;
};

LoadedGraph readEdgeList(InputSource &input, const ReadOptions &options, NoteSink notes,
                         const EdgeListSettings &settings = {});

} // namespace vmr::graphio

#endif
