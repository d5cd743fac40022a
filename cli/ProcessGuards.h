// What the program makes sure of before it opens anything, so that no fault
// of its surroundings can leave a half-written output or misdirect one:
// - descriptors 0, 1 and 2 are open: a closed one is taken by /dev/null,
//   opened the other way round (standard input for writing, standard output
//   and error for reading), so that no file the program opens can become a
//   standard stream and every use of the closed one still fails (EBADF), as
//   it would have: a result written to a closed standard output is an
//   output error, input read from a closed standard input an input error;
// - every temporary file of an output is removed at exit() and on the fatal
//   signals (graphio/output/PendingFiles.h), which then end the process as
//   they would have; signals ignored at start stay ignored.
#ifndef VEMORA_CLI_PROCESSGUARDS_H
#define VEMORA_CLI_PROCESSGUARDS_H

namespace vmr::cli {

void guardProcess();

} // namespace vmr::cli

#endif
