// JobFailure: a failure every process of the job agrees on, so that all of
// them stop at the same point with the same message and exit status, and
// none waits for the others in a step they will never reach.
//
// A step that may fail on some processes only (reading, opening the output)
// catches its failure into a Verdict; then every process calls settle(), a
// collective call. When any process failed, every process throws the same
// JobFailure: the failure with the lowest order (for input errors the line
// in the file, so that the first faulty line of the whole file is the one
// reported, as one reader going through the file would report it), among
// equal orders the one of the lowest rank.
#ifndef VEMORA_DISTRIBUTED_JOBFAILURE_H
#define VEMORA_DISTRIBUTED_JOBFAILURE_H

#include "distributed/Communicator.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vmr::distributed {

// The exit statuses, those of the vemora program.
enum ExitStatus {
  STATUS_OK = 0,
  STATUS_OUTPUT_FAILED = 1, // a result or the summary could not be written, memory ran out
  STATUS_BAD_INPUT = 2,     // the input could not be read or is malformed
  STATUS_RUN_FAILED = 3,    // the measure's rules refused the run
};

class JobFailure : public std::runtime_error {
public:
  JobFailure(int status, const std::string &message)
      : std::runtime_error(message), exitStatus(status) {}
  int status() const { return exitStatus; }

private:
  int exitStatus;
};

class Verdict {
public:
  // Call from a catch block: the exception in flight becomes this process's
  // failure (InputError, OutputError, bad_alloc, JobFailure; anything else
  // passes through).
  void capture();
  void fail(int status, std::uint64_t order, const std::string &message);
  bool failed() const { return status != STATUS_OK; }

  // Collective: throws the agreed JobFailure on every process when any
  // process failed; then this verdict is clear again.
  void settle(const Communicator &world);

private:
  int status = STATUS_OK;
  std::uint64_t order = 0;
  std::string message;
};

} // namespace vmr::distributed

#endif
