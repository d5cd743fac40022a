// compressed_read: what reading a compressed edge list costs next to
// decompressing it alone.
//
//   compressed_read [--reps N] PLAIN COMPRESSED...
//
// For each file (PLAIN uncompressed, the others any codec) it takes the
// median of N rounds (default 3; each round times every file in turn) of
// - decompress: the codec's decoder on this thread alone, input read in the
//   blocks the program reads, output dropped (no parser, no thread);
// - source: graphio::InputSource read to the end in the edge-list reader's
//   blocks: the decompression thread and the hand-over, without a parser;
// - read: graphio::readGraphFile, file to LoadedGraph, as the program reads.
// and prints them with the ratios read / decompress, read / (read of PLAIN)
// and source / decompress.
#include "graphio/GraphFile.h"
#include "graphio/input/Compression.h"
#include "graphio/input/Decoder.h"
#include "graphio/input/InputSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vmr::graphio::Compression;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double seconds(const std::function<void()> &f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Compression compressionOfFile(const std::string &path) {
  vmr::graphio::InputSource source(path);
  return source.compression();
}

// The decoder alone: raw blocks in, decompressed bytes out and dropped.
std::uint64_t decompressOnly(const std::string &path, Compression kind) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::unique_ptr<vmr::graphio::Decoder> decoder = vmr::graphio::makeDecoder(kind, path);
  const std::size_t inBytes = std::size_t(256) << 10, outBytes = std::size_t(1) << 20;
  std::unique_ptr<char[]> in(new char[inBytes]), out(new char[outBytes]);
  std::size_t inAt = 0, inSize = 0;
  bool ended = false;
  std::uint64_t total = 0;
  for (;;) {
    if (inAt == inSize && !ended) {
      ssize_t n = ::read(fd, in.get(), inBytes);
      inAt = 0;
      inSize = n > 0 ? static_cast<std::size_t>(n) : 0;
      ended = n <= 0;
    }
    auto step = decoder->decode(in.get() + inAt, inSize - inAt, out.get(), outBytes, ended);
    inAt += step.consumed;
    total += step.produced;
    if (step.finished)
      break;
  }
  ::close(fd);
  return total;
}

std::uint64_t sourceOnly(const std::string &path) {
  vmr::graphio::InputSource source(path);
  const std::size_t block = std::size_t(1) << 20;
  std::unique_ptr<char[]> buffer(new char[block]);
  std::uint64_t total = 0;
  while (std::size_t n = source.read(buffer.get(), block))
    total += n;
  return total;
}

unsigned int readWhole(const std::string &path) {
  vmr::graphio::LoadedGraph g = vmr::graphio::readGraphFile(path, "", {}, nullptr, nullptr);
  return g.nodeCount();
}

} // namespace

int main(int argc, char **argv) {
  int reps = 3;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc)
      reps = std::max(1, std::atoi(argv[++i]));
    else
      files.emplace_back(argv[i]);
  }
  if (files.size() < 2) {
    std::fprintf(stderr, "usage: compressed_read [--reps N] PLAIN COMPRESSED...\n");
    return 2;
  }
  // Round after round over every file, so that a change in the machine's
  // load falls on all of them alike; medians per file.
  struct Times {
    Compression kind;
    std::vector<double> decompress, source, read;
  };
  std::vector<Times> times;
  for (const std::string &file : files)
    times.push_back(Times{compressionOfFile(file), {}, {}, {}});
  for (int rep = 0; rep < reps; ++rep)
    for (std::size_t f = 0; f < files.size(); ++f) {
      Times &t = times[f];
      if (t.kind != Compression::None)
        t.decompress.push_back(seconds([&] { decompressOnly(files[f], t.kind); }));
      t.source.push_back(seconds([&] { sourceOnly(files[f]); }));
      t.read.push_back(seconds([&] { readWhole(files[f]); }));
    }
  std::printf(
      "| file | codec | decompress s | source s | read s | read / decompress | read / plain "
      "read | source / decompress |\n|---|---|---:|---:|---:|---:|---:|---:|\n");
  const double plainRead = median(times[0].read);
  for (std::size_t f = 0; f < files.size(); ++f) {
    const Times &t = times[f];
    const double source = median(t.source), read = median(t.read);
    if (t.kind == Compression::None) {
      std::printf("| %s | none | | %.3f | %.3f | | %.2f | |\n", files[f].c_str(), source, read,
                  read / plainRead);
      continue;
    }
    const double decompress = median(t.decompress);
    std::printf("| %s | %s | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f |\n", files[f].c_str(),
                vmr::graphio::compressionName(t.kind), decompress, source, read, read / decompress,
                read / plainRead, source / decompress);
  }
  return 0;
}
