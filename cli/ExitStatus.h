// The exit statuses of the program. Usage errors (an unknown option, a
// missing argument, a value out of range) exit with CLI11's own codes, 100
// and above; a fatal signal ends the program by that signal, which a shell
// reports as 128 + its number (130 SIGINT, 141 SIGPIPE, 143 SIGTERM, 153
// SIGXFSZ), after every temporary file is removed.
#ifndef VEMORA_CLI_EXITSTATUS_H
#define VEMORA_CLI_EXITSTATUS_H

namespace vmr::cli {

enum ExitStatus {
  STATUS_OK = 0,
  // A result or the summary could not be written.
  STATUS_OUTPUT_FAILED = 1,
  // The input could not be read, is malformed, or changed while read; or
  // an output would replace an input.
  STATUS_BAD_INPUT = 2,
  // The algorithm is not registered, is not a measure, refused the graph,
  // failed, or (for communities) gave a value that is not a whole number.
  STATUS_ALGORITHM_FAILED = 3,
  // Memory ran out, or the system refused a thread, while reading, running
  // or writing (the message names the file and the stage).
  STATUS_OUT_OF_RESOURCES = 4,
  // A fault of the program itself: an exception nothing expected.
  STATUS_INTERNAL_ERROR = 5,
};

} // namespace vmr::cli

#endif
