// The exit statuses of the program. Usage errors (an unknown option, a
// missing argument, a value out of range) exit with CLI11's own codes, 100
// and above.
#ifndef VEMORA_CLI_EXITSTATUS_H
#define VEMORA_CLI_EXITSTATUS_H

namespace vmr::cli {

enum ExitStatus {
  STATUS_OK = 0,
  // A result or the summary could not be written, or memory ran out.
  STATUS_OUTPUT_FAILED = 1,
  // The input could not be read or is malformed.
  STATUS_BAD_INPUT = 2,
  // The algorithm is not registered, is not a measure, refused the graph,
  // failed, or (for communities) gave a value that is not a whole number.
  STATUS_ALGORITHM_FAILED = 3,
};

} // namespace vmr::cli

#endif
