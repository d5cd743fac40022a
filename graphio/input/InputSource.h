// InputSource: the content of one input, a named file or standard input
// ("-"), read in blocks with every failure turned into an InputError that
// names the input.
//
// A compressed input (gzip, bzip2, xz or zstd, told by its first bytes, never
// by its name; standard input too) is decompressed as it is read, on a thread
// of its own a few blocks ahead of the reader (DecompressionThread): never
// whole, to disk or to memory. A regular file whose stored bytes all come
// with the first read (64 KiB) is decompressed on the reader's thread instead,
// straight into the reader's buffer: for so few bytes a thread and its 1 MiB
// blocks would cost more than the decompression. Its corrupt or truncated
// data is an InputError where the reader reaches it, so a broken stream never
// reads as a shorter graph.
//
// A regular file that changes while it is read (truncated, appended to,
// written) is an InputError at the end of the read (FileWatch.h).
//
// A ReadProgress, when given, is told how many bytes of the input as stored
// (compressed, for a compressed one) have been read so far.
#ifndef VEMORA_GRAPHIO_INPUTSOURCE_H
#define VEMORA_GRAPHIO_INPUTSOURCE_H

#include "graphio/input/BlockQueue.h"
#include "graphio/input/Compression.h"
#include "graphio/input/FileWatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vmr::graphio {

class Decoder;
class DecompressionThread;
class ReadProgress;

// Where a compressed input is decompressed: by the reader itself when the
// first read takes the whole file, else on a thread (BySize); or on a thread
// whatever its size, so that tests and fuzz targets check that path with
// small inputs too.
enum class DecompressionPlace { BySize, OnAThread };

class InputSource {
public:
  // Opens path, or takes standard input for "-", and tells its compression
  // from the first bytes; throws InputError.
  explicit InputSource(const std::string &path, ReadProgress *progress = nullptr,
                       DecompressionPlace place = DecompressionPlace::BySize);
  ~InputSource();
  InputSource(const InputSource &) = delete;
  InputSource &operator=(const InputSource &) = delete;

  // The name messages use: the path, or "<stdin>".
  const std::string &displayName() const { return name; }
  // The size of a regular file as stored, or 0 when it is not known in advance.
  std::uint64_t knownSize() const { return size; }
  Compression compression() const { return kind; }

  // The next bytes of the content, up to want of them, without taking them
  // (read() gives them again); fewer only at the end. Throws InputError.
  std::string_view peek(std::size_t want);
  // Reads up to capacity bytes of the content; 0 only at the end. Throws
  // InputError.
  std::size_t read(char *buffer, std::size_t capacity);
  // Everything that is left, appended to out, for a reader that parses the
  // whole content at once. Throws InputError at the first NUL byte (naming
  // its line; XML in UTF-16 or UTF-32 excepted) and once the content goes
  // beyond the bound of ContentBound.h (a compressed input, or one of unknown
  // size), having taken no more than the bound into out.
  void readAll(std::string &out);

  // For a reader that refused the content of a compressed input: reads on,
  // dropping at most lookAhead more bytes, and throws the decompression's
  // error if the stream turns out corrupt or truncated by then (the reader
  // saw what a broken stream gave, and the corruption is the fault to name).
  // Returns otherwise, and at once for a plain input or one that is no
  // regular file (a pipe's writer may never send more).
  void throwDecompressionFailure(std::uint64_t lookAhead);

private:
  std::size_t readStored(char *buffer, std::size_t capacity);
  std::size_t readContent(char *buffer, std::size_t capacity);
  // The next decompressed bytes of a stream held whole in stored.
  std::size_t decodeStored(char *buffer, std::size_t capacity);
  // The bytes of the input as stored taken so far (at least its size, when known).
  std::uint64_t storedSoFar() const;

  std::string name;
  int fd = -1;
  bool ownsFd = false;
  std::uint64_t size = 0;
  bool regular = false;
  FileWatch watch;
  std::uint64_t done = 0; // bytes read from fd by this thread
  ReadProgress *progress;
  Compression kind = Compression::None;
  std::string peeked; // content taken ahead by peek(), from peekedAt on
  std::size_t peekedAt = 0;
  std::unique_ptr<DecompressionThread> decompression;
  std::unique_ptr<Decoder> decoder; // for a stream held whole in stored
  std::string stored;
  std::size_t storedAt = 0;
  bool storedDecoded = false;
  Block current; // the decompressed block being read, from currentAt on
  std::size_t currentAt = 0;
};

} // namespace vmr::graphio

#endif
