// The native part of the Python module `vemora` (imported as vemora._vemora):
// graphs read from files or built from index arrays, measures run by name,
// modularity and the plug-in list. The Python layer (vemora/__init__.py)
// turns networkx, igraph, numpy and plain Python graphs into index arrays and
// results into dictionaries; everything that decides an answer is here or in
// the libraries below, shared with the command line.
//
// The GIL is released while a file is read, a graph built and a measure runs
// (on the module's one measure thread, MeasureWorker.h), and no lock is ever
// waited for with the GIL held. Errors
// become Python exceptions: vemora.InputError (a ValueError) for input that
// cannot be read, vemora.AlgorithmError for a measure that is missing or
// fails, ValueError and TypeError for bad arguments.
#include "python/Drawing.h"
#include "python/MeasureWorker.h"
#include "python/PluginDirectories.h"
#include "python/PythonWords.h"

#include "analysis/measure/ConsensusRun.h"
#include "analysis/measure/MeasureRequest.h"
#include "analysis/measure/PluginCatalog.h"
#include "analysis/measure/StartingLabels.h"
#include "analysis/partition/Partition.h"
#include "analysis/partition/PartitionComparison.h"
#include "graphio/Errors.h"
#include "graphio/Formats.h"
#include "graphio/GraphFile.h"
#include "graphio/graph/IndexedGraph.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace py = pybind11;
using vmr::graphio::LoadedGraph;

namespace {

// Loads the plug-ins on first use. Called with the GIL held and calling no
// Python meanwhile, so that the GIL alone makes it happen once; the loader's
// notes become warnings afterwards.
void ensurePluginsLoaded() {
  static bool loaded = false;
  if (loaded)
    return;
  loaded = true;
  std::vector<std::string> notes;
  vmr::analysis::loadPlugins(vmr::python::pluginDirectories(),
                             [&notes](const std::string &line) { notes.push_back(line); });
  for (const std::string &note : notes)
    if (PyErr_WarnEx(PyExc_RuntimeWarning, vmr::python::inPythonWords(note).c_str(), 1) != 0)
      throw py::error_already_set();
}

// Names as Python text: UTF-8, with bytes that are not UTF-8 kept as lone
// surrogates (surrogateescape), so that no name is lost or merged.
py::str pythonName(std::string_view name) {
  PyObject *text =
      PyUnicode_DecodeUTF8(name.data(), static_cast<Py_ssize_t>(name.size()), "surrogateescape");
  if (text == nullptr)
    throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// A table of attribute columns as {name: {element index: value}}, values as
// the Python type of the column's declared type.
py::dict attributeColumns(const vmr::graphio::AttributeTable &table) {
  py::dict out;
  for (const vmr::graphio::AttributeColumn &column : table.columns()) {
    py::dict values;
    for (std::size_t k = 0; k < column.size(); ++k) {
      vmr::graphio::AttributeValue v = column.valueAt(k);
      py::object value;
      if (column.type() == vmr::graphio::AttributeType::Boolean)
        value = py::bool_(v.integer != 0);
      else if (vmr::graphio::holdsInteger(column.type()))
        value = py::int_(v.integer);
      else if (vmr::graphio::holdsReal(column.type()))
        value = py::float_(v.real);
      else
        value = pythonName(v.text);
      values[py::int_(column.indexAt(k))] = value;
    }
    out[pythonName(column.name())] = values;
  }
  return out;
}

vmr::graphio::Delimiter delimiterArgument(const std::string &name) {
  if (std::optional<vmr::graphio::Delimiter> delimiter = vmr::graphio::delimiterNamed(name))
    return *delimiter;
  std::string names;
  for (std::size_t i = 0; i < vmr::graphio::delimiterNames.size(); ++i)
    names += std::string(i == 0                                         ? ""
                         : i + 1 == vmr::graphio::delimiterNames.size() ? " or "
                                                                        : ", ") +
             "'" + vmr::graphio::delimiterNames[i].name + "'";
  throw py::value_error("delimiter must be " + names + ", not '" + name + "'");
}

std::shared_ptr<LoadedGraph> readFile(const std::string &path, const std::string &format,
                                      const std::string &delimiter, std::optional<bool> header,
                                      bool weights) {
  vmr::graphio::ReadOptions options;
  options.delimiter = delimiterArgument(delimiter);
  if (header)
    options.header = *header ? vmr::graphio::HeaderLine::Present : vmr::graphio::HeaderLine::Absent;
  options.weights = weights;
  std::vector<std::string> notes;
  std::shared_ptr<LoadedGraph> graph;
  {
    py::gil_scoped_release release;
    // An unknown format name is std::invalid_argument: a ValueError.
    graph = std::make_shared<LoadedGraph>(vmr::graphio::readGraphFile(
        path, format, options, [&notes](const std::string &n) { notes.push_back(n); }, nullptr));
  }
  for (const std::string &note : notes)
    PyErr_WarnEx(PyExc_UserWarning, vmr::python::inPythonWords(note).c_str(), 1);
  return graph;
}

std::shared_ptr<LoadedGraph> fromIndexedEdges(
    std::uint64_t nodeCount,
    const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast> &sources,
    const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast> &targets,
    std::optional<py::array_t<double, py::array::c_style | py::array::forcecast>> weights,
    bool directed) {
  if (sources.ndim() != 1 || targets.ndim() != 1 || sources.size() != targets.size())
    throw py::value_error("sources and targets must be one-dimensional and of one length");
  if (weights && (weights->ndim() != 1 || weights->size() != sources.size()))
    throw py::value_error("weights must hold one value per edge");
  vmr::graphio::IndexedEdges edges;
  edges.nodeCount = nodeCount;
  edges.edgeCount = static_cast<std::size_t>(sources.size());
  edges.sources = sources.data();
  edges.targets = targets.data();
  edges.weights = weights ? weights->data() : nullptr;
  edges.directed = directed;
  py::gil_scoped_release release;
  try {
    return std::make_shared<LoadedGraph>(vmr::graphio::buildIndexedGraph(edges));
  } catch (const std::invalid_argument &e) {
    py::gil_scoped_acquire gil;
    throw py::value_error(e.what());
  }
}

// Node labels of an (m, 2) integer array in order of first appearance (a row's
// source before its target), as the command line numbers an edge list, and
// the edges as indices into them. Label is std::int64_t or std::uint64_t, so
// that every id a numpy integer array holds comes back unchanged.
template <class Label>
py::tuple
indexEdgeArray(const py::array_t<Label, py::array::c_style | py::array::forcecast> &pairs) {
  if (pairs.ndim() != 2 || pairs.shape(1) != 2)
    throw py::value_error("an edge array must have the shape (m, 2)");
  const std::size_t m = static_cast<std::size_t>(pairs.shape(0));
  py::array_t<std::int64_t> sources(static_cast<py::ssize_t>(m));
  py::array_t<std::int64_t> targets(static_cast<py::ssize_t>(m));
  std::vector<Label> labels;
  {
    const Label *in = pairs.data();
    std::int64_t *src = sources.mutable_data();
    std::int64_t *tgt = targets.mutable_data();
    py::gil_scoped_release release;
    std::unordered_map<Label, std::int64_t> index;
    index.reserve(m);
    auto indexOf = [&](Label label) {
      auto [it, added] = index.emplace(label, static_cast<std::int64_t>(labels.size()));
      if (added)
        labels.push_back(label);
      return it->second;
    };
    for (std::size_t k = 0; k < m; ++k) {
      src[k] = indexOf(in[2 * k]);
      tgt[k] = indexOf(in[2 * k + 1]);
    }
  }
  py::array_t<Label> labelArray(static_cast<py::ssize_t>(labels.size()), labels.data());
  return py::make_tuple(labelArray, sources, targets);
}

// A keyword argument as the measure request takes it.
vmr::analysis::ParameterValue parameterValue(const std::string &name, const py::handle &value) {
  if (py::isinstance<py::bool_>(value))
    return value.cast<bool>();
  if (py::isinstance<py::int_>(value)) {
    // A number beyond long long is out of every parameter's range: kept at
    // the nearest end, where the request refuses it.
    int overflow = 0;
    long long whole = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0)
      whole = overflow > 0 ? LLONG_MAX : LLONG_MIN;
    return whole;
  }
  if (py::isinstance<py::float_>(value))
    return value.cast<double>();
  if (py::isinstance<py::str>(value))
    return value.cast<std::string>();
  throw py::type_error("the parameter '" + name + "' cannot be a " +
                       py::str(py::type::of(value).attr("__name__")).cast<std::string>());
}

// The request's faults as the Python exceptions of bad arguments; the others
// pass on as vemora.AlgorithmError.
[[noreturn]] void raiseArgumentError(const vmr::analysis::MeasureError &e,
                                     const std::string &algorithm) {
  using vmr::analysis::MeasureFault;
  switch (e.fault()) {
  case MeasureFault::UndeclaredParameter:
    throw py::type_error("'" + algorithm + "' has no parameter '" + e.parameter() +
                         "' (vemora.plugins() lists each measure's parameters)");
  case MeasureFault::WrongType:
    throw py::type_error(vmr::python::inPythonWords(e.what()));
  case MeasureFault::OutOfRange:
  case MeasureFault::NoWeights:
    throw py::value_error(vmr::python::inPythonWords(e.what()));
  default:
    throw;
  }
}

// vemora.AlgorithmError, made when the module is and kept for the life of
// the process (never destroyed after the interpreter).
py::exception<vmr::analysis::MeasureError> *algorithmError = nullptr;

// Checks and runs the measure on the module's worker thread
// (MeasureWorker.h); the result checked as communities when asked, a value
// that is none a vemora.AlgorithmError with the node's position
// (node_index) and the value, for the Python layer to name the node by its
// key.
vmr::analysis::MeasureResult measure(const std::string &algorithm,
                                     const std::shared_ptr<LoadedGraph> &graph,
                                     std::optional<unsigned int> seed, const py::dict &parameters,
                                     bool communities, unsigned int runs = 1,
                                     vmr::analysis::ConsensusOutcome *consensus = nullptr) {
  ensurePluginsLoaded();
  vmr::analysis::MeasureRequest request;
  request.measure = algorithm;
  request.seed = seed;
  // Starting labels come as one entry per node (the Python layer made them
  // from initial= and fixed=) and become node properties of the graph.
  std::optional<vmr::analysis::StartingLabels> start;
  if (parameters.contains("initial")) {
    request.graphParameters.push_back({"initial", {"DoubleProperty"}});
    std::vector<bool> fixed;
    if (parameters.contains("fixed")) {
      request.graphParameters.push_back({"fixed", {"BooleanProperty"}});
      fixed = parameters["fixed"].cast<std::vector<bool>>();
    }
    try {
      start.emplace(*graph, parameters["initial"].cast<std::vector<long long>>(), fixed);
    } catch (const std::invalid_argument &e) {
      throw py::value_error(e.what());
    }
    request.fillFromGraph = [&start](vmr::DataSet &set) { start->addTo(set); };
  }
  for (const auto &item : parameters) {
    std::string name = item.first.cast<std::string>();
    if (!start || (name != "initial" && name != "fixed"))
      request.parameters.push_back({name, parameterValue(name, item.second)});
  }
  vmr::analysis::MeasureResult result;
  try {
    vmr::python::runOnWorker([&](vmr::analysis::MeasureCancel &cancel) {
      request.check();
      if (consensus == nullptr) {
        result = request.run(*graph, &cancel);
        return;
      }
      *consensus = vmr::analysis::runConsensus(request, *graph, runs, &cancel);
      result.measure = algorithm;
      result.seed = consensus->seed;
      result.values.assign(consensus->communities.begin(), consensus->communities.end());
    });
    if (communities)
      result.communities(*graph);
  } catch (const vmr::analysis::MeasureError &e) {
    if (e.fault() != vmr::analysis::MeasureFault::NotCommunities)
      raiseArgumentError(e, algorithm);
    py::object error = py::reinterpret_borrow<py::object>(algorithmError->ptr())(
        vmr::python::inPythonWords(e.what()));
    const std::size_t node = *result.firstNonCommunity();
    error.attr("node_index") = node;
    error.attr("value") = result.values[node];
    PyErr_SetObject(algorithmError->ptr(), error.ptr());
    throw py::error_already_set();
  }
  return result;
}

// The consensus of `runs` runs (analysis/measure/ConsensusRun.h): the
// communities and the stability in node order, the seed, the mean NMI over
// pairs of runs and of the runs to the consensus, and whether they agreed.
py::tuple runConsensus(const std::string &algorithm, const std::shared_ptr<LoadedGraph> &graph,
                       std::optional<unsigned int> seed, const py::dict &parameters,
                       unsigned int runs) {
  vmr::analysis::ConsensusOutcome outcome;
  const vmr::analysis::MeasureResult result =
      measure(algorithm, graph, seed, parameters, true, runs, &outcome);
  py::array_t<double> communities(static_cast<py::ssize_t>(result.values.size()),
                                  result.values.data());
  py::array_t<double> stability(static_cast<py::ssize_t>(outcome.stability.size()),
                                outcome.stability.data());
  return py::make_tuple(communities, stability, result.seed, outcome.runsNmi, outcome.consensusNmi,
                        outcome.agreed);
}

// What the measure reported back through its out parameters, by name.
py::dict reportedValues(const vmr::analysis::MeasureResult &result) {
  py::dict out;
  for (const auto &[name, value] : result.reported)
    out[name.c_str()] = std::visit([](const auto &v) { return py::cast(v); }, value);
  return out;
}

// The values in node order, the seed used and what the measure reported back.
py::tuple runMeasure(const std::string &algorithm, std::shared_ptr<LoadedGraph> graph,
                     std::optional<unsigned int> seed, const py::dict &parameters) {
  vmr::analysis::MeasureResult result = measure(algorithm, graph, seed, parameters, false);
  py::array_t<double> values(static_cast<py::ssize_t>(result.values.size()), result.values.data());
  return py::make_tuple(values, result.seed, reportedValues(result));
}

// The community numbers in node order, the seed used and what the measure
// reported back.
py::tuple runCommunities(const std::string &algorithm, std::shared_ptr<LoadedGraph> graph,
                         std::optional<unsigned int> seed, const py::dict &parameters) {
  vmr::analysis::MeasureResult result = measure(algorithm, graph, seed, parameters, true);
  py::array_t<std::int64_t> numbers(static_cast<py::ssize_t>(result.values.size()));
  std::int64_t *out = numbers.mutable_data();
  for (std::size_t i = 0; i < result.values.size(); ++i)
    out[i] = static_cast<std::int64_t>(result.values[i]);
  return py::make_tuple(numbers, result.seed, reportedValues(result));
}

// Modularity of a partition given as community codes in node order (0..k-1,
// made exactly from any labels by the Python layer); the weighted one when
// asked for, from the graph's weights. None where it is undefined.
std::optional<double>
modularity(const LoadedGraph &graph,
           const py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast> &membership,
           bool weighted) {
  if (membership.ndim() != 1 || static_cast<std::size_t>(membership.size()) != graph.nodeCount())
    throw py::value_error("the membership must hold one community per node");
  if (weighted && !graph.weights)
    throw py::value_error("the graph has no weights");
  vmr::graphio::NodeResult result{
      "community", true,
      std::vector<double>(membership.data(), membership.data() + membership.size())};
  vmr::analysis::PartitionStats stats;
  {
    py::gil_scoped_release release;
    stats = vmr::analysis::partitionStats(graph, result);
  }
  const double q = weighted ? stats.modularity : stats.unweightedModularity;
  if (std::isnan(q))
    return std::nullopt;
  return q;
}

py::dict compare(const py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast> &a,
                 const py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast> &b) {
  if (a.ndim() != 1 || b.ndim() != 1 || a.size() != b.size())
    throw py::value_error("the two partitions must hold the same nodes");
  const std::vector<unsigned int> x(a.data(), a.data() + a.size());
  const std::vector<unsigned int> y(b.data(), b.data() + b.size());
  vmr::analysis::PartitionComparison c;
  {
    py::gil_scoped_release release;
    c = vmr::analysis::comparePartitions(x, y);
  }
  py::dict out;
  out["nmi"] = c.nmi;
  out["vi"] = c.vi;
  out["rand"] = c.rand;
  out["adjusted_rand"] = c.adjustedRand;
  out["split_join"] = c.splitJoin;
  return out;
}

py::list plugins() {
  ensurePluginsLoaded();
  py::list out;
  for (const vmr::analysis::PluginDescription &p : vmr::analysis::describePlugins()) {
    py::dict d;
    d["name"] = p.name;
    d["group"] = p.group;
    d["category"] = p.category;
    d["release"] = p.release;
    d["vemora_release"] = p.vemoraRelease;
    d["date"] = p.date;
    d["author"] = p.author;
    d["info"] = p.info;
    py::list parameters;
    for (const vmr::analysis::ParameterSummary &q : p.parameters) {
      py::dict pd;
      pd["name"] = q.name;
      pd["type"] = q.type;
      pd["default"] = q.defaultValue;
      pd["help"] = q.help;
      pd["mandatory"] = q.mandatory;
      pd["direction"] = q.result ? "out" : "in";
      parameters.append(pd);
    }
    d["parameters"] = parameters;
    out.append(d);
  }
  return out;
}

} // namespace

PYBIND11_MODULE(_vemora, m) {
  m.doc() = "Native part of the vemora module; use the functions of vemora itself.";
  m.attr("version") = VEMORA_VERSION;

  static py::exception<vmr::graphio::InputError> inputError(m, "InputError", PyExc_ValueError);
  algorithmError =
      new py::exception<vmr::analysis::MeasureError>(m, "AlgorithmError", PyExc_RuntimeError);
  // pybind11's translators take the exception by value.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p)
        std::rethrow_exception(p);
    } catch (const vmr::graphio::InputError &e) {
      inputError(vmr::python::inPythonWords(e.describe()).c_str());
    } catch (const vmr::analysis::MeasureError &e) {
      // A measure's refusal is of the caller's input: a bad argument.
      if (e.fault() == vmr::analysis::MeasureFault::Refused)
        PyErr_SetString(PyExc_ValueError, vmr::python::inPythonWords(e.what()).c_str());
      else
        (*algorithmError)(vmr::python::inPythonWords(e.what()).c_str());
    } catch (const vmr::graphio::OutputError &e) {
      PyErr_SetString(PyExc_OSError, vmr::python::inPythonWords(e.what()).c_str());
    }
  });

  py::class_<LoadedGraph, std::shared_ptr<LoadedGraph>>(m, "NativeGraph")
      .def_property_readonly("node_count", &LoadedGraph::nodeCount)
      .def_property_readonly("edge_count",
                             [](const LoadedGraph &g) { return g.graph->numberOfEdges(); })
      .def_readonly("directed", &LoadedGraph::directed)
      .def_property_readonly("weighted", [](const LoadedGraph &g) { return bool(g.weights); })
      .def("names",
           [](const LoadedGraph &g) {
             py::list names;
             for (unsigned int i = 0; i < g.nodeCount(); ++i)
               names.append(pythonName(g.name(i)));
             return names;
           })
      .def(
          "edges",
          [](const LoadedGraph &g) {
            const std::vector<vmr::edge> &edges = g.graph->edges();
            py::array_t<std::int64_t> out({static_cast<py::ssize_t>(edges.size()), py::ssize_t(2)});
            std::int64_t *data = out.mutable_data();
            for (std::size_t k = 0; k < edges.size(); ++k) {
              const auto &ends = g.graph->ends(edges[k]);
              data[2 * k] = g.indexOf(ends.first);
              data[2 * k + 1] = g.indexOf(ends.second);
            }
            return out;
          })
      .def("node_attributes",
           [](const LoadedGraph &g) { return attributeColumns(g.attributes.nodes); })
      .def("edge_attributes",
           [](const LoadedGraph &g) { return attributeColumns(g.attributes.edges); })
      .def("weights", [](const LoadedGraph &g) -> std::optional<py::array_t<double>> {
        if (!g.weights)
          return std::nullopt;
        const std::vector<vmr::edge> &edges = g.graph->edges();
        py::array_t<double> out(static_cast<py::ssize_t>(edges.size()));
        double *data = out.mutable_data();
        for (std::size_t k = 0; k < edges.size(); ++k)
          data[k] = g.weights->getEdgeValue(edges[k]);
        return out;
      });

  m.def("read", &readFile, py::arg("path"), py::arg("format") = "", py::arg("delimiter") = "auto",
        py::arg("header") = std::nullopt, py::arg("weights") = false);
  m.def("from_indexed_edges", &fromIndexedEdges, py::arg("node_count"), py::arg("sources"),
        py::arg("targets"), py::arg("weights") = std::nullopt, py::arg("directed") = false);
  m.def("index_edge_array", &indexEdgeArray<std::int64_t>, py::arg("pairs"));
  m.def("index_edge_array_unsigned", &indexEdgeArray<std::uint64_t>, py::arg("pairs"));
  m.def("run", &runMeasure, py::arg("algorithm"), py::arg("graph"), py::arg("seed"),
        py::arg("parameters"));
  m.def("consensus", &runConsensus, py::arg("algorithm"), py::arg("graph"), py::arg("seed"),
        py::arg("parameters"), py::arg("runs"));
  m.def("communities", &runCommunities, py::arg("algorithm"), py::arg("graph"), py::arg("seed"),
        py::arg("parameters"));
  m.def("modularity", &modularity, py::arg("graph"), py::arg("membership"), py::arg("weighted"));
  m.def("compare", &compare, py::arg("a"), py::arg("b"));
  m.def("plugins", &plugins);

  vmr::python::bindDrawing(m);
}
