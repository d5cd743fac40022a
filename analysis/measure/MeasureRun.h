// Running a measure by name: the steps the command line and the Python module
// share. A measure is a registered plug-in of the category "Measure" (a
// vmr::DoubleAlgorithm) that fills the "result" vmr::DoubleProperty it is
// handed with one value per node.
//
// Every failure of these steps (no such plug-in, not a measure, cannot be
// created, refused the graph, failed) is a MeasureError whose text is the
// message a user sees; running out of memory passes through as
// std::bad_alloc.
#ifndef VEMORA_ANALYSIS_MEASURERUN_H
#define VEMORA_ANALYSIS_MEASURERUN_H

#include "graphio/graph/LoadedGraph.h"

#include <vemora/DataSet.h>
#include <vemora/PluginProgress.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vmr::analysis {

class MeasureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The measure's check() refused the graph or its parameters (a value out of
// the measure's range, weights it does not take): the caller's input, which
// a face may report as a bad argument.
class MeasureRefusal : public MeasureError {
public:
  using MeasureError::MeasureError;
};

// The run was cancelled at the host's request (see runMeasure).
class MeasureCancelled : public MeasureError {
public:
  using MeasureError::MeasureError;
};

// Throws MeasureError unless a measure of that name is registered.
void requireMeasure(const std::string &name);

// Throws MeasureError, naming the option that asked for it, unless the
// measure declares a parameter of that name whose type is one of types:
// "'Label Propagation' declares no parameter 'threads' of type unsigned int
// (--threads); 'vemora plugins' lists each measure's parameters".
void requireParameter(const std::string &measure, const std::string &parameter,
                      const std::vector<std::string> &types, const std::string &option);
// Whether the measure declares a parameter of that name and one of types.
bool declaresParameter(const std::string &measure, const std::string &parameter,
                       const std::vector<std::string> &types);

// Runs the measure on the graph with the parameters given (the "result"
// property is added to them here) and returns its values in node order. What
// the measure reports back (its out parameters, such as "passes") is in
// parameters afterwards. progress, when given, is the run's: a host that
// calls its stop() or cancel() (from any thread) while the measure runs asks
// a measure that looks at it ("Parallel Label Propagation": at the start of
// every colour class) to end early, keeping what it found, or without a
// result (MeasureCancelled); else the run has one of its own.
std::vector<double> runMeasure(const std::string &name, const graphio::LoadedGraph &graph,
                               vmr::DataSet &parameters,
                               vmr::SimplePluginProgress *progress = nullptr);

// Seeds the random sequence for a run and returns the seed. Without a request
// one is drawn now and then fixed, so that the algorithm's own set-up of the
// sequence uses it too and the seed reported repeats the run.
unsigned int chooseSeed(const std::optional<unsigned int> &requested);

} // namespace vmr::analysis

#endif
