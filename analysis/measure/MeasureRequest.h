// MeasureRequest: a measure by name with everything a run takes besides the
// graph (the seed, a thread count, the edge weights, further parameters by
// name), checked before any input is read, then run on a loaded graph. The
// command line and the Python module build one and run it; neither touches
// the plug-in registry or a parameter set itself.
//
// check() refuses, with a MeasureError (MeasureError.h), whatever is known
// to fail without the graph:
// - no plug-in of that name, or one that is no measure;
// - a parameter the measure does not declare: threads must be declared as
//   "unsigned int" or "int", weights as the DoubleProperty "weight", any
//   further parameter under its name with one of its types (any, when it
//   names none); a parameter the measure declares as an out parameter is
//   what it reports back, and cannot be given;
// - a value the declared type does not take: "bool" takes a bool;
//   "unsigned int" and "int" a whole number within their range; "double" a
//   whole number or a real; "string" (or "std::string") a text; a
//   "DoubleProperty" a bool, whether to hand it the graph's edge weights;
//   a parameter of any other type cannot be given;
// - the same parameter given twice;
// - a value the measure's own check refuses, such as more threads than it
//   runs on: the measure is asked on an empty graph with these parameters,
//   and its refusal counts when it accepts the empty graph without them (a
//   measure that refuses every empty graph is asked about the real one only).
// run() checks what depends on the graph (weights asked for, and the graph
// has none), seeds the random sequence, runs, and gives the values.
//
// Messages name the measure and the parameter; where a setting would help,
// they carry a hint (graphio/Hint.h): Setting::Parameter with the
// parameter's name, Setting::PluginList for the list of measures and their
// parameters, Setting::AnyMeasure for running a measure whose values are
// not communities.
#ifndef VEMORA_ANALYSIS_MEASUREREQUEST_H
#define VEMORA_ANALYSIS_MEASUREREQUEST_H

#include "analysis/measure/MeasureError.h"
#include "analysis/partition/Communities.h"
#include "analysis/partition/Partition.h"
#include "graphio/graph/LoadedGraph.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vmr {
class DataSet;
class SimplePluginProgress;
} // namespace vmr

namespace vmr::analysis {

// A run's stop, for another thread to ask: cancel() makes a measure that
// looks at its progress end early, and the run then fails with a
// MeasureError. Safe to call from any thread while the run goes on.
class MeasureCancel {
public:
  MeasureCancel();
  ~MeasureCancel();
  MeasureCancel(const MeasureCancel &) = delete;
  MeasureCancel &operator=(const MeasureCancel &) = delete;

  void cancel();
  bool cancelled() const;

private:
  friend struct MeasureRequest;
  std::unique_ptr<vmr::SimplePluginProgress> progress;
};

// A parameter's value as a face has it: a bool, a whole number, a real or a
// text.
using ParameterValue = std::variant<bool, long long, double, std::string>;

// A further parameter: its name, its value, and the declared types it may
// fill (empty: any that takes the value).
struct MeasureParameter {
  std::string name;
  ParameterValue value;
  std::vector<std::string> types = {};
};

// What a run gave: one value per node, in node order, the seed used, and
// what the measure reported back through the parameters it declares as out
// parameters (those of the types bool, int, unsigned int, double and string
// that it set), in declaration order.
struct MeasureResult {
  std::string measure;
  std::vector<double> values;
  unsigned int seed = 0;
  std::vector<std::pair<std::string, ParameterValue>> reported;

  // The values as communities. Throws MeasureError (NotCommunities) at the
  // first node whose value is not a whole number: "'NAME' gave node 'X' the
  // value V, not a community number (HINT writes any measure)".
  Communities communities(const graphio::LoadedGraph &graph) const;
  // Throws as communities() does, without building them.
  void checkCommunities(const graphio::LoadedGraph &graph) const;
  // The first node whose value is not a whole number; none when all are.
  std::optional<std::size_t> firstNonCommunity() const;
  // The partition's statistics, the values taken as community labels.
  PartitionStats statistics(const graphio::LoadedGraph &graph) const;
};

struct MeasureRequest {
  std::string measure;
  // None: one is drawn when the measure runs, and reported in the result.
  std::optional<unsigned int> seed;
  // For the measure's "threads" parameter; none: its default.
  std::optional<long long> threads;
  // Hand the graph's edge weights to the measure's "weight" parameter.
  bool weights = false;
  // Further parameters by the names the measure declares.
  std::vector<MeasureParameter> parameters;
  // Parameters whose values exist only once the graph is read (node
  // properties made from it, such as labels to start from): check() makes
  // sure the measure declares each under its name with one of its types, and
  // run() lets fillFromGraph put them into the measure's parameter set.
  std::vector<std::pair<std::string, std::vector<std::string>>> graphParameters;
  std::function<void(vmr::DataSet &)> fillFromGraph;

  // Throws MeasureError for anything above that fails without the graph.
  void check() const;
  // Runs the measure on the graph; call check() first. Throws MeasureError
  // when weights are asked for and the graph has none, or when the measure
  // refuses the graph, cannot be created, fails or is cancelled (through
  // cancel, when given); running out of memory passes through as
  // std::bad_alloc.
  MeasureResult run(const graphio::LoadedGraph &graph, MeasureCancel *cancel = nullptr) const;
};

// Whether any plug-in at all is loaded.
bool pluginsLoaded();

} // namespace vmr::analysis

#endif
