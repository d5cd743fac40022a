// libFuzzer target: the decompressing input source. The bytes are a file,
// read through graphio::InputSource (which decompresses gzip, bzip2, xz and
// zstd by their magic bytes) into the edge-list reader:
// - reading may refuse the bytes only with an InputError (corrupt and
//   truncated streams included);
// - plain bytes read exactly as the edge-list parser reads them from memory;
// - the bytes compressed with one of the codecs (chosen by the size) read
//   exactly as the bytes themselves: the same graph or the same error at the
//   same line;
// - a graph read is written back as an edge list, compressed with the codec
//   the input had, and read again: the same graph.
// Any other outcome aborts.
// Every read tokenises on one thread (EdgeListSettings): a team of threads
// started per input would take most of each execution, and the reader's
// division of work is the edge-list target's to check. The source
// decompresses these small files itself; one execution in four has it
// decompress on its thread instead (DecompressionPlace), so that both paths
// are checked and the thread's start does not take most of every execution.
#include "tests/support/graph_round_trip.h"

#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/input/InputSource.h"
#include "tests/support/compressed_text.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using vmr::graphio::Compression;
using vmr::graphio::InputError;
using vmr::graphio::LoadedGraph;

const vmr::graphio::EdgeListSettings oneThread{1, 0};

struct Outcome {
  std::optional<LoadedGraph> graph;
  std::size_t line = 0;
  std::string reason;
};

[[noreturn]] void fault(const std::string &what) {
  std::fprintf(stderr, "compressed input: %s\n", what.c_str());
  std::abort();
}

// The file the bytes are written to, in memory.
const std::string &scratch() {
  static const std::string path = [] {
    int fd = ::memfd_create("fuzz.edges", 0);
    if (fd < 0)
      fault("memfd_create failed");
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

Outcome readThroughSource(const std::string &bytes, vmr::graphio::DecompressionPlace place,
                          Compression &found, const vmr::graphio::ReadOptions &options = {}) {
  FILE *f = std::fopen(scratch().c_str(), "w");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0)
    fault("cannot write the scratch file");
  Outcome outcome;
  try {
    vmr::graphio::InputSource source(scratch(), nullptr, place);
    found = source.compression();
    outcome.graph.emplace(vmr::graphio::readEdgeList(source, options, nullptr, oneThread));
  } catch (const InputError &e) {
    outcome.line = e.line();
    outcome.reason = e.what();
  }
  return outcome;
}

Outcome readFromMemory(const std::string &bytes) {
  Outcome outcome;
  try {
    vmr::graphio::EdgeListParser parser("memory", nullptr, {}, oneThread);
    parser.feed(bytes.data(), bytes.size());
    outcome.graph.emplace(parser.finish());
  } catch (const InputError &e) {
    outcome.line = e.line();
    outcome.reason = e.what();
  }
  return outcome;
}

void expectSame(const Outcome &a, const Outcome &b, const std::string &what) {
  if (a.graph.has_value() != b.graph.has_value() || a.line != b.line || a.reason != b.reason)
    fault(what + ": '" + std::to_string(b.line) + ": " + b.reason + "' where '" +
          std::to_string(a.line) + ": " + a.reason + "' was expected");
  if (a.graph) {
    std::string difference = vmrfuzz::graphDifference(*a.graph, *b.graph);
    if (!difference.empty())
      fault(what + ": " + difference);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  try {
    // Independent of the codec below, which the size's last two bits choose.
    const vmr::graphio::DecompressionPlace place = (size / 4) % 4 == 0
                                                       ? vmr::graphio::DecompressionPlace::OnAThread
                                                       : vmr::graphio::DecompressionPlace::BySize;
    Compression found = Compression::None;
    const Outcome direct = readThroughSource(bytes, place, found);
    if (found == Compression::None)
      expectSame(readFromMemory(bytes), direct, "plain bytes through the source");

    static const Compression codecs[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz,
                                         Compression::Zstd};
    const Compression codec = codecs[size % 4];
    Compression ignored;
    expectSame(readFromMemory(bytes),
               readThroughSource(compressedtext::compressed(codec, bytes), place, ignored),
               std::string("the bytes compressed with ") + vmr::graphio::compressionName(codec));

    if (direct.graph) {
      std::string written;
      vmrfuzz::writeEdgeList(written, *direct.graph);
      // Read back as what it is: CSV without a header (its first edge could
      // pass for one).
      vmr::graphio::ReadOptions back;
      back.delimiter = vmr::graphio::Delimiter::Comma;
      back.header = vmr::graphio::HeaderLine::Absent;
      Outcome again =
          readThroughSource(compressedtext::compressed(found, written), place, ignored, back);
      if (!again.graph)
        fault("the written graph is refused: " + std::to_string(again.line) + ": " + again.reason);
      std::string difference = vmrfuzz::graphDifference(*direct.graph, *again.graph);
      if (!difference.empty())
        fault("written back and read again: " + difference);
    }
  } catch (const std::exception &e) {
    fault(std::string("exception other than InputError: ") + e.what());
  }
  return 0;
}
