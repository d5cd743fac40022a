// Running a registered measure on a graph with a parameter set: the steps
// below MeasureRequest.h. A measure is a registered plug-in of the category
// "Measure" (a vmr::DoubleAlgorithm) that fills the "result"
// vmr::DoubleProperty it is handed with one value per node.
//
// Every failure of these steps (cannot be created, refused the graph,
// failed) is a MeasureError whose text is the message a user sees; running
// out of memory passes through as std::bad_alloc.
#ifndef VEMORA_ANALYSIS_MEASURERUN_H
#define VEMORA_ANALYSIS_MEASURERUN_H

#include "analysis/measure/MeasureError.h"
#include "graphio/graph/LoadedGraph.h"

#include <vemora/DataSet.h>
#include <vemora/PluginProgress.h>

#include <optional>
#include <string>
#include <vector>

namespace vmr::analysis {

// Whether the measure's check() accepts the graph with the parameters given
// (the "result" property is added to them here); why holds its reason when
// not.
bool measureAccepts(const std::string &name, const graphio::LoadedGraph &graph,
                    vmr::DataSet &parameters, std::string &why);

// Runs the measure on the graph with the parameters given (the "result"
// property is added to them here) and returns its values in node order. What
// the measure reports back (its out parameters, such as "passes") is in
// parameters afterwards. progress, when given, is the run's: a host that
// calls its stop() or cancel() (from any thread) while the measure runs asks
// a measure that looks at it ("Parallel Label Propagation": at the start of
// every colour class) to end early, keeping what it found, or without a
// result (a MeasureError of the fault Cancelled); else the run has one of
// its own.
std::vector<double> runMeasure(const std::string &name, const graphio::LoadedGraph &graph,
                               vmr::DataSet &parameters,
                               vmr::SimplePluginProgress *progress = nullptr);

// Seeds the random sequence for a run and returns the seed. Without a request
// one is drawn now and then fixed, so that the algorithm's own set-up of the
// sequence uses it too and the seed reported repeats the run.
unsigned int chooseSeed(const std::optional<unsigned int> &requested);

} // namespace vmr::analysis

#endif
