// The one place that turns a failure of a command into its message on
// standard error and its exit status (ExitStatus.h):
//   graphio::InputError      "vemora: FILE:LINE: ..."                        2
//   graphio::OutputError     "vemora: ..."                                   1
//   analysis::MeasureError   "vemora: ..."                                   3
//   std::bad_alloc           "vemora: FILE: out of memory while STAGE"       4
//   std::system_error        "vemora: FILE: a thread could not be started while STAGE: ..."
//                            (a thread or another resource refused)          4
//   std::runtime_error       "vemora: OTHER: what" when `other` is given     1
//   anything else            "vemora: internal error while STAGE: ..."       5
// Called from a catch block; never lets an exception pass.
#ifndef VEMORA_CLI_FAILUREREPORT_H
#define VEMORA_CLI_FAILUREREPORT_H

#include <string>

namespace vmr::cli {

// What a command was doing, for the messages of failures that do not say
// it themselves: the file it was working on and the stage ("reading",
// "running 'Label Propagation'", "writing").
struct CommandStage {
  std::string file;
  std::string doing = "starting";
  void set(std::string onFile, std::string what) {
    file = std::move(onFile);
    doing = std::move(what);
  }
};

int reportFailure(const CommandStage &stage = {}, const char *other = nullptr);

} // namespace vmr::cli

#endif
