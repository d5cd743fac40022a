// MeasureError: a measure request that cannot be run, or a run that did not
// give what was asked. what() says what is wrong, with hints
// (graphio/Hint.h) where a setting would help; fault() tells the kind, so
// that a face can answer with its own kind of error (Python: TypeError for a
// parameter it has no place for, ValueError for a value out of range), and
// parameter() names the parameter at fault, if any.
#ifndef VEMORA_ANALYSIS_MEASUREERROR_H
#define VEMORA_ANALYSIS_MEASUREERROR_H

#include <stdexcept>
#include <string>
#include <utility>

namespace vmr::analysis {

enum class MeasureFault {
  NotLoaded,           // no plug-in of that name
  NotAMeasure,         // a plug-in of another category
  UndeclaredParameter, // the measure declares no such parameter (of that type)
  WrongType,           // a value of another type than the one declared
  OutOfRange,          // a value the declared type cannot hold
  NoWeights,           // edge weights asked for, and the graph has none
  Refused,             // the measure's own check refused
  Failed,              // the measure could not be created, or failed
  Cancelled,           // the run was cancelled at the host's request
  NotCommunities,      // a value that is not a community number
};

class MeasureError : public std::runtime_error {
public:
  explicit MeasureError(const std::string &what, MeasureFault fault = MeasureFault::Failed,
                        std::string parameter = {})
      : std::runtime_error(what), fault_(fault), parameter_(std::move(parameter)) {}
  MeasureFault fault() const { return fault_; }
  const std::string &parameter() const { return parameter_; }

private:
  MeasureFault fault_;
  std::string parameter_;
};

} // namespace vmr::analysis

#endif
