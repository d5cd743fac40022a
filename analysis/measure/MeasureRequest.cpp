/*
 * Checks a measure request against the parameters its plug-in declares, turns it into the
 * library's parameter set and runs it. The request is flattened into one list of entries; each
 * entry is matched with its declaration and written to the set by the declared type name. check()
 * and run() share this path, the first with an empty graph, the second with the loaded one. run()
 * then seeds the random sequence, hands the set to runMeasure() and reads the out parameters back
 * from the same set. The result's methods treat the values as community labels.
 */
#include "analysis/measure/MeasureRequest.h"

#include "analysis/Suggest.h"
#include "analysis/measure/MeasureRun.h"
#include "graphio/Errors.h"
#include "graphio/Hint.h"
#include "graphio/text/NumberText.h"

#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginProgress.h>
#include <vemora/PropertyAlgorithm.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace vmr::analysis {

using graphio::hint;
using graphio::Setting;

namespace {

// One parameter as the request gives it, with the declared types it may
// fill (empty: any).
struct Entry {
  // The name is looked up among the declared parameters, and the value is converted only once the
  // declared type is known.
  std::string name;
  ParameterValue value;
  std::vector<std::string> types;
};

// Declared ahead because requireGraphParameters() calls it before its definition.
const vmr::ParameterDescription &declarationOf(const std::string &measure, const vmr::Plugin &info,
                                               const Entry &entry);

// The dedicated fields become ordinary entries under the names "threads" and "weight", so a
// further parameter that uses one of these names as well is found as a duplicate by
// fillParameters().
std::vector<Entry> entriesOf(const MeasureRequest &request) {
  std::vector<Entry> entries;
  if (request.threads)
    entries.push_back({"threads", *request.threads, {"unsigned int", "int"}});
  // Weights that are not asked for give no entry at all, which leaves the measure's "weight"
  // parameter out of the set.
  if (request.weights)
    entries.push_back({"weight", true, {"DoubleProperty"}});
  for (const MeasureParameter &p : request.parameters)
    entries.push_back({p.name, p.value, p.types});
  return entries;
}

// Throws unless the measure declares each parameter the graph fills.
void requireGraphParameters(const MeasureRequest &request, const vmr::Plugin &info) {
  // The value false only fills the field: declarationOf() looks at the name and the types, and the
  // real value comes later from fillFromGraph.
  for (const auto &[name, types] : request.graphParameters)
    declarationOf(request.measure, info, Entry{name, false, types});
}

// Finds the registered information object of the measure, or throws. Both check() and run() start
// here, so the later steps can rely on a DoubleAlgorithm.
const vmr::Plugin &requireMeasure(const std::string &name) {
  const vmr::Plugin *info = vmr::PluginLister::pluginInformation(name);
  if (info == nullptr) {
    std::string closest = closestName(name, vmr::PluginLister::availablePlugins());
    throw MeasureError("no plug-in named '" + name + "' is loaded" +
                           (closest.empty() ? "" : "; did you mean '" + closest + "'?") + " (" +
                           hint(Setting::PluginList) + " lists those that are)",
                       MeasureFault::NotLoaded);
  }
  // The class of the plug-in decides, not its category text, which only serves the message.
  if (dynamic_cast<const vmr::DoubleAlgorithm *>(info) == nullptr)
    throw MeasureError("'" + name + "' is a plug-in of the category '" + info->category() +
                           "', not a measure",
                       MeasureFault::NotAMeasure);
  return *info;
}

// The declaration of the entry's parameter, or a MeasureError.
const vmr::ParameterDescription &declarationOf(const std::string &measure, const vmr::Plugin &info,
                                               const Entry &entry) {
  const vmr::ParameterDescription *declared = info.getParameters().find(entry.name);
  // Tested before the types, so that an out parameter gets this message even when its type would
  // fit.
  if (declared != nullptr && declared->direction == vmr::OUT_PARAM)
    throw MeasureError("'" + entry.name + "' is what '" + measure +
                           "' reports back, not a parameter it takes",
                       MeasureFault::WrongType, entry.name);
  if (declared != nullptr &&
      (entry.types.empty() ||
       std::find(entry.types.begin(), entry.types.end(), declared->typeName) != entry.types.end()))
    return *declared;
  // Reached for an unknown name and also for a known one of another type: "threads" declared as
  // "double" ends here, with wanted reading " of type unsigned int or int".
  std::string wanted;
  for (const std::string &type : entry.types)
    wanted += (wanted.empty() ? " of type " : " or ") + type;
  throw MeasureError("'" + measure + "' declares no parameter '" + entry.name + "'" + wanted +
                         " (" + hint(Setting::Parameter, entry.name) + "); " +
                         hint(Setting::PluginList) + " lists each measure's parameters",
                     MeasureFault::UndeclaredParameter, entry.name);
}

// Puts the entry's value into the set, as the declared type takes it; the
// graph's weights go to a DoubleProperty.
void setValue(vmr::DataSet &set, const std::string &measure,
              const vmr::ParameterDescription &declared, const Entry &entry,
              const graphio::LoadedGraph &graph) {
  // The declared type name chooses the branch, and the kind of value held is then tested against
  // it. The comparison is by exact text, so a type spelled in another way falls through to the
  // last branch.
  const std::string &type = declared.typeName;
  const std::string &name = entry.name;
  auto wrongType = [&](const std::string &takes) {
    return MeasureError("'" + measure + "' takes " + takes + " for its parameter '" + name + "' (" +
                            type + ")",
                        MeasureFault::WrongType, name);
  };
  // At most one of these four pointers is not null, the one for the alternative the variant holds.
  const bool *flag = std::get_if<bool>(&entry.value);
  const long long *whole = std::get_if<long long>(&entry.value);
  const double *real = std::get_if<double>(&entry.value);
  const std::string *text = std::get_if<std::string>(&entry.value);
  if (type == "DoubleProperty") {
    if (flag == nullptr)
      throw wrongType("true or false (whether to hand it the graph's edge weights)");
    // False is a valid answer: the parameter stays out of the set and the graph needs no weights.
    if (!*flag)
      return;
    if (!graph.weights)
      throw MeasureError("'" + measure + "' is to get edge weights (its parameter '" + name +
                             "'), and the graph has none (" + hint(Setting::Weights) + ")",
                         MeasureFault::NoWeights, name);
    // Only the pointer goes into the set. The graph keeps the property, so it must outlive each
    // use of the set.
    set.set<vmr::DoubleProperty *>(name, graph.weights.get());
  } else if (type == "bool") {
    if (flag == nullptr)
      throw wrongType("true or false");
    set.set<bool>(name, *flag);
  } else if (type == "unsigned int" || type == "int") {
    if (whole == nullptr)
      throw wrongType("a whole number");
    const bool unsignedType = type == "unsigned int";
    // The limits are held as long long, wide enough for both types, and compared before the cast.
    // Thus 4294967296 for an "unsigned int" is refused instead of wrapping to 0, and -1 instead of
    // becoming 4294967295.
    const long long low = unsignedType ? 0 : INT_MIN;
    const long long high = unsignedType ? static_cast<long long>(UINT_MAX) : INT_MAX;
    if (*whole < low || *whole > high)
      throw MeasureError("the parameter '" + name + "' must be from " + std::to_string(low) +
                             " to " + std::to_string(high) + " ('" + measure + "' declares it " +
                             "an " + type + ")",
                         MeasureFault::OutOfRange, name);
    if (unsignedType)
      set.set<unsigned int>(name, static_cast<unsigned int>(*whole));
    else
      set.set<int>(name, static_cast<int>(*whole));
  } else if (type == "double") {
    if (whole == nullptr && real == nullptr)
      throw wrongType("a number");
    // A whole number is taken for a real, 3 as 3.0. Beyond 2^53 the conversion may round.
    set.set<double>(name, real != nullptr ? *real : static_cast<double>(*whole));
  } else if (type == "string" || type == "std::string") {
    if (text == nullptr)
      throw wrongType("a text");
    set.set<std::string>(name, *text);
  } else {
    throw MeasureError("'" + measure + "' declares its parameter '" + name + "' of the type '" +
                           type + "', which cannot be given here",
                       MeasureFault::WrongType, name);
  }
}

// Fills the parameter set of the request on the graph.
void fillParameters(vmr::DataSet &set, const MeasureRequest &request, const vmr::Plugin &info,
                    const graphio::LoadedGraph &graph) {
  // Names already seen. A second entry of the same name would otherwise compete with the first for
  // one place in the set.
  std::vector<std::string> given;
  for (const Entry &entry : entriesOf(request)) {
    for (const std::string &name : given)
      if (name == entry.name)
        throw MeasureError("the parameter '" + entry.name + "' of '" + request.measure +
                               "' is given twice",
                           MeasureFault::WrongType, entry.name);
    given.push_back(entry.name);
    // The first entry at fault throws, so the set may be partly filled then; both callers use a
    // local set that is dropped with the exception.
    setValue(set, request.measure, declarationOf(request.measure, info, entry), entry, graph);
  }
}

// What the measure set in its out parameters.
std::vector<std::pair<std::string, ParameterValue>> reportedValues(const vmr::Plugin &info,
                                                                   const vmr::DataSet &set) {
  std::vector<std::pair<std::string, ParameterValue>> reported;
  for (const vmr::ParameterDescription &q : info.getParameters().getParameters()) {
    // In parameters are passed over: the caller knows what it gave.
    if (q.direction != vmr::OUT_PARAM)
      continue;
    bool flag = false;
    int whole = 0;
    unsigned int count = 0;
    double real = 0;
    std::string text;
    // The value is read with the C++ type that matches the declared name, and get() also tells
    // whether there is one. An out parameter that the measure did not set, or one of another type
    // such as a property, is left out without an error.
    if (q.typeName == "bool" && set.get(q.name, flag))
      reported.emplace_back(q.name, flag);
    else if (q.typeName == "int" && set.get(q.name, whole))
      reported.emplace_back(q.name, static_cast<long long>(whole));
    else if (q.typeName == "unsigned int" && set.get(q.name, count))
      reported.emplace_back(q.name, static_cast<long long>(count));
    else if (q.typeName == "double" && set.get(q.name, real))
      reported.emplace_back(q.name, real);
    else if ((q.typeName == "string" || q.typeName == "std::string") && set.get(q.name, text))
      reported.emplace_back(q.name, text);
  }
  return reported;
}

} // namespace

// Fills a set as run() would, then lets the measure judge it on an empty graph. The declaration
// errors come first, since asking the measure means creating an instance of it.
void MeasureRequest::check() const {
  const vmr::Plugin &info = requireMeasure(measure);
  graphio::LoadedGraph empty;
  // Weights asked for are checked against an empty weight property.
  if (weights || std::any_of(parameters.begin(), parameters.end(), [](const MeasureParameter &p) {
        // A bool may be meant for a DoubleProperty of any name, and the declared types are not
        // looked up yet, so one bool is enough. Without the property, setValue() would throw
        // NoWeights before a graph is read.
        return std::holds_alternative<bool>(p.value);
      }))
    empty.weights = std::make_unique<vmr::DoubleProperty>(empty.graph.get(), "weight");
  requireGraphParameters(*this, info);
  vmr::DataSet set;
  fillParameters(set, *this, info, empty);
  // With no entries, a refusal could only concern the empty graph itself, which says nothing about
  // the real one.
  if (entriesOf(*this).empty())
    return;
  std::string why;
  if (measureAccepts(measure, empty, set, why))
    return;
  // The comparison needs a fresh set, as the first one holds the request's values. The reason
  // shown is the one given with those values; the second is dropped.
  vmr::DataSet defaults;
  std::string ignored;
  if (measureAccepts(measure, empty, defaults, ignored))
    throw MeasureError("'" + measure + "' refused the graph" + (why.empty() ? "" : ": " + why),
                       MeasureFault::Refused);
}

MeasureCancel::MeasureCancel() : progress(std::make_unique<vmr::SimplePluginProgress>()) {}
// Defined here, where SimplePluginProgress is a complete type; the header only declares it, and
// the unique_ptr must be able to delete it.
MeasureCancel::~MeasureCancel() = default;

// The request is kept as the state of the progress object, which runMeasure() reads again after
// the measure returns.
void MeasureCancel::cancel() {
  progress->cancel();
}

bool MeasureCancel::cancelled() const {
  return progress->state() == vmr::VMR_CANCEL;
}

MeasureResult MeasureRequest::run(const graphio::LoadedGraph &graph, MeasureCancel *cancel) const {
  const vmr::Plugin &info = requireMeasure(measure);
  vmr::DataSet set;
  // Comes before fillFromGraph, so the callback finds the request's own parameters already in the
  // set.
  fillParameters(set, *this, info, graph);
  if (fillFromGraph)
    fillFromGraph(set);
  MeasureResult result;
  result.measure = measure;
  // The seed is fixed after the parameters have passed and before the measure is created, so that
  // everything the algorithm draws follows from it.
  result.seed = chooseSeed(seed);
  result.values =
      runMeasure(measure, graph, set, cancel == nullptr ? nullptr : cancel->progress.get());
  // Must follow runMeasure(), which leaves the out values in the set. The set also still holds the
  // "result" pointer, whose property ended with that call; only plain values may be read from it
  // here.
  result.reported = reportedValues(info, set);
  return result;
}

// For the values 0, 1, 2.5, 3 this gives 2, an index that is also the node's number, as values are
// in node order.
std::optional<std::size_t> MeasureResult::firstNonCommunity() const {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!graphio::isWholeNumber(values[i]))
      return i;
  return std::nullopt;
}

void MeasureResult::checkCommunities(const graphio::LoadedGraph &graph) const {
  if (std::optional<std::size_t> node = firstNonCommunity()) {
    std::string value;
    graphio::appendDouble(value, values[*node]);
    throw MeasureError("'" + measure + "' gave node '" +
                           graphio::printable(graph.name(static_cast<unsigned int>(*node))) +
                           "' the value " + value + ", not a community number (" +
                           hint(Setting::AnyMeasure) + " writes any measure)",
                       MeasureFault::NotCommunities);
  }
}

// The check comes first so that communitiesFromValues() gets whole numbers only.
Communities MeasureResult::communities(const graphio::LoadedGraph &graph) const {
  checkCommunities(graph);
  return communitiesFromValues(values);
}

// Does not call checkCommunities(); the values go in as they are.
PartitionStats MeasureResult::statistics(const graphio::LoadedGraph &graph) const {
  return partitionStats(graph, graphio::NodeResult{"community", true, values});
}

bool pluginsLoaded() {
  return !vmr::PluginLister::availablePlugins().empty();
}

} // namespace vmr::analysis
