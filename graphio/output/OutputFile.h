// OutputFile: a result written so that it is never seen half-written.
//
// A regular file or a path that does not exist yet is written to a temporary
// file beside it (same directory, hidden name), every write checked; commit()
// flushes, closes and renames it over the target, so the target holds either
// its old content or the whole new one. A symbolic link is followed, and the
// file it points to is replaced. Standard output ("-"), character devices,
// pipes and sockets are written directly, since they cannot be renamed over
// (writing to /dev/full therefore fails on the first flush). A directory is
// refused.
//
// Any failure throws OutputError naming the file and the reason; an
// OutputFile destroyed before commit() removes its temporary file, and so do
// SIGINT, SIGTERM and SIGHUP while one is open.
#ifndef VEMORA_GRAPHIO_OUTPUTFILE_H
#define VEMORA_GRAPHIO_OUTPUTFILE_H

#include "graphio/output/Sink.h"

#include <string>

namespace vmr::graphio {

class OutputFile : public Sink {
public:
  // Opens path, "-" meaning standard output; throws OutputError.
  explicit OutputFile(const std::string &path);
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
  void discard();

  std::string name;   // as given, for messages
  std::string target; // the file replaced at commit (a link's destination)
  std::string temporary;
  int fd = -1;
  bool ownsFd = false;
  bool committed = false;
};

} // namespace vmr::graphio

#endif
