// FileWatch: notices that a regular file changed while it was read. Taken
// when the file is opened (its size and modification time);
// at the end of the read, the bytes read must be the size it had and the file
// must be as it was, else the read is an InputError naming the file: a file
// truncated, appended to or rewritten under the reader never reads as a
// shorter, longer or mixed graph. Pipes, devices and sockets have no size to
// hold to and are never checked.
#ifndef VEMORA_GRAPHIO_FILEWATCH_H
#define VEMORA_GRAPHIO_FILEWATCH_H

#include <cstdint>
#include <ctime>
#include <string>

namespace vmr::graphio {

class FileWatch {
public:
  FileWatch() = default;
  // The state of the file open on fd now.
  explicit FileWatch(int fd);

  // At the end of the read of fd, bytesRead bytes in all: throws InputError
  // naming file when the file is no longer as it was.
  void atEnd(int fd, std::uint64_t bytesRead, const std::string &file) const;

private:
  bool regular = false;
  std::uint64_t size = 0;
  timespec modified{};
};

} // namespace vmr::graphio

#endif
