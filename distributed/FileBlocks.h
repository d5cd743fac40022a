// FileBlocks: an edge list's data bytes cut into blocks of whole lines, read
// with pread, each block tokenised on a process's threads.
//
// Block j starts at the first line start at or after dataStart + j * B
// (block 0 at dataStart) and ends where block j + 1 starts (the last at the
// end of the file), so that every line is in exactly one block whichever
// process computes the cuts. Process r reads blocks r, r + P, r + 2P, ...:
// in round k the processes hold blocks kP to kP + P - 1, which follow one
// another in the file in rank order, so that what the processes send in a
// round, taken sender by sender, is in the file's order.
//
// A cut looks for a line end at most limits::maxLineBytes + 1 bytes ahead:
// without one the line there is too long, the block before it ends inside
// it and refuses it, and that refusal comes before anything the blocks
// after it may find.
#ifndef VEMORA_DISTRIBUTED_FILEBLOCKS_H
#define VEMORA_DISTRIBUTED_FILEBLOCKS_H

#include "graphio/ReadOptions.h"
#include "graphio/edgelist/EdgeListBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vmr::distributed {

// A file read with pread, every failure an InputError naming it.
class RangeFile {
public:
  explicit RangeFile(const std::string &path);
  ~RangeFile();
  RangeFile(const RangeFile &) = delete;
  RangeFile &operator=(const RangeFile &) = delete;

  std::uint64_t size() const { return bytes; }
  // Bytes [at, at + count) (fewer at the end of the file).
  std::string read(std::uint64_t at, std::uint64_t count) const;

private:
  [[noreturn]] void fail(const char *what) const;

  std::string path;
  int fd = -1;
  std::uint64_t bytes = 0;
};

class FileBlocks {
public:
  FileBlocks(std::uint64_t dataStart, std::uint64_t size, std::uint64_t blockBytes)
      : start(dataStart), end(size), step(blockBytes) {}

  std::uint64_t count() const { return end > start ? (end - start + step - 1) / step : 0; }
  // Block j's bytes: [first, last).
  std::uint64_t first(const RangeFile &file, std::uint64_t j) const;
  std::uint64_t last(const RangeFile &file, std::uint64_t j) const;

private:
  std::uint64_t start, end, step;
};

// A block's bytes and their records, in pieces of whole lines tokenised
// on the threads (EdgeListBlock.h); the pieces point into text.
struct TokenizedBlock {
  std::string text;
  std::vector<graphio::EdgeListBlock> pieces;
};

void readBlock(const RangeFile &file, std::uint64_t first, std::uint64_t last,
               graphio::Delimiter delimiter, const graphio::edgelist::LineRules &rules,
               bool weights, int threads, TokenizedBlock &out);

// Lines starting in text (whole lines, the last perhaps without its end).
std::uint64_t countLines(std::string_view text);

} // namespace vmr::distributed

#endif
