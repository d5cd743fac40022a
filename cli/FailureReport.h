// The one place that turns a failure of a command into its message on
// standard error and its exit status (ExitStatus.h):
//   graphio::InputError      "vemora: FILE:LINE: ..."          2
//   graphio::OutputError     "vemora: ..."                     1
//   analysis::MeasureError   "vemora: ..."                     3
//   std::bad_alloc           "vemora: out of memory"           1
// Called from a catch block. Any other std::runtime_error is reported as
// "vemora: OTHER: what" with status 1 when `other` is given; without it, and
// for every other exception, the exception passes on.
#ifndef VEMORA_CLI_FAILUREREPORT_H
#define VEMORA_CLI_FAILUREREPORT_H

namespace vmr::cli {

int reportFailure(const char *other = nullptr);

} // namespace vmr::cli

#endif
