// InputSource: the bytes of one input, a named file or standard input ("-"),
// read in blocks with every failure turned into an InputError that names the
// input.
//
// A ReadProgress, when given, is told how many bytes have been read so far.
#ifndef VEMORA_GRAPHIO_INPUTSOURCE_H
#define VEMORA_GRAPHIO_INPUTSOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vmr::graphio {

class ReadProgress;

class InputSource {
public:
  // Opens path, or takes standard input for "-"; throws InputError.
  explicit InputSource(const std::string &path, ReadProgress *progress = nullptr);
  ~InputSource();
  InputSource(const InputSource &) = delete;
  InputSource &operator=(const InputSource &) = delete;

  // The name messages use: the path, or "<stdin>".
  const std::string &displayName() const { return name; }
  // The size of a regular file, or 0 when it is not known in advance.
  std::uint64_t knownSize() const { return size; }

  // Reads up to capacity bytes; 0 only at the end. Throws InputError.
  std::size_t read(char *buffer, std::size_t capacity);
  // Everything that is left, appended to out.
  void readAll(std::string &out);

private:
  std::string name;
  int fd = -1;
  bool ownsFd = false;
  std::uint64_t size = 0;
  std::uint64_t done = 0;
  ReadProgress *progress;
};

} // namespace vmr::graphio

#endif
