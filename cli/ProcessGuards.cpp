#include "cli/ProcessGuards.h"

#include "cli/ExitStatus.h"
#include "graphio/output/PendingFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vmr::cli {

namespace {

void holdStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // The lowest free descriptor is fd itself, those below it being open.
    int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held != fd)
      std::_Exit(STATUS_INTERNAL_ERROR); // no /dev/null: nothing can be done safely
  }
}

} // namespace

void guardProcess() {
  holdStandardDescriptors();
  graphio::pending::removeAtExit();
  graphio::pending::removeOnFatalSignals();
}

} // namespace vmr::cli
