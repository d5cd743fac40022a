// OutputFile: a result written so that it is never seen half-written.
//
// A regular file or a path that does not exist yet is written to a temporary
// file beside it (same directory, hidden name), every write checked; commit()
// flushes the bytes to disk (fsync), closes and renames the temporary over
// the target, then flushes the directory, so the target holds either its old
// content or the whole new one, also after a crash or a power loss. A
// symbolic link is kept and the file at the end of its links written, created
// if missing (a dangling link) in a directory that must exist. Standard output
// ("-"), character devices, pipes and sockets are written directly, since
// they cannot be renamed over (writing to /dev/full therefore fails on the
// first flush). A directory is refused.
//
// A name ending in .gz, .bz2, .xz or .zst is written compressed with that
// codec (Encoder.h), so that it reads back as its name says.
//
// Any failure throws OutputError naming the file and the reason; an
// OutputFile destroyed before commit() removes its temporary file, and so do
// exit() and the fatal signals once the program asks for it (PendingFiles.h).
#ifndef VEMORA_GRAPHIO_OUTPUTFILE_H
#define VEMORA_GRAPHIO_OUTPUTFILE_H

#include "graphio/output/Encoder.h"
#include "graphio/output/Sink.h"

#include <memory>
#include <string>

namespace vmr::graphio {

class OutputFile : public Sink {
public:
  // Opens path, "-" meaning standard output; throws OutputError. Without
  // sync, commit() leaves the bytes to the system's own pace (scratch runs).
  explicit OutputFile(const std::string &path, bool sync = true);
  ~OutputFile() override;
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  // Flushes and closes, then puts the file in place; throws OutputError.
  void commit();
  const std::string &displayName() const { return name; }

protected:
  void deliver(std::string_view bytes) override;

private:
  [[noreturn]] void fail(const std::string &what, int error);
  void writeAll(std::string_view bytes);
  void discard();

  std::string name;   // as given, for messages
  std::string target; // the file replaced at commit (a link's destination)
  std::string temporary;
  int fd = -1;
  int pendingSlot = -1;
  bool ownsFd = false;
  bool committed = false;
  bool sync;
  std::unique_ptr<Encoder> encoder; // null for plain output
  std::string encoded;
};

} // namespace vmr::graphio

#endif
