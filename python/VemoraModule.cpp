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

#include "analysis/measure/MeasureRun.h"
#include "analysis/measure/PluginCatalog.h"
#include "analysis/measure/StartingLabels.h"
#include "analysis/partition/Partition.h"
#include "analysis/partition/PartitionComparison.h"
#include "graphio/Errors.h"
#include "graphio/Formats.h"
#include "graphio/GraphFile.h"
#include "graphio/graph/IndexedGraph.h"

#include <vemora/DoubleProperty.h>
#include <vemora/PluginLister.h>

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
    if (PyErr_WarnEx(PyExc_RuntimeWarning, note.c_str(), 1) != 0)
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
    PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1);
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

const vmr::ParameterDescription *parameterOf(const std::string &algorithm,
                                             const std::string &name) {
  const vmr::Plugin *info = vmr::PluginLister::pluginInformation(algorithm);
  return info == nullptr ? nullptr : info->getParameters().find(name);
}

// Puts one keyword argument into the data set, typed as the measure declares
// it. A DoubleProperty parameter takes the graph's edge weights (True).
void setParameter(vmr::DataSet &set, const std::string &algorithm, const std::string &name,
                  const py::handle &value, const LoadedGraph &graph) {
  const vmr::ParameterDescription *description = parameterOf(algorithm, name);
  if (description == nullptr)
    throw py::type_error("'" + algorithm + "' has no parameter '" + name + "'");
  if (description->direction == vmr::OUT_PARAM)
    throw py::type_error("'" + name + "' is what '" + algorithm +
                         "' reports back, not a parameter it takes");
  const std::string &type = description->typeName;
  if (type == "DoubleProperty") {
    if (!py::isinstance<py::bool_>(value))
      throw py::type_error("the parameter '" + name + "' takes True (the graph's edge weights)");
    if (value.cast<bool>()) {
      if (!graph.weights)
        throw py::value_error("the parameter '" + name +
                              "' asks for edge weights, and the "
                              "graph has none");
      set.set<vmr::DoubleProperty *>(name, graph.weights.get());
    }
    return;
  }
  if (type == "bool") {
    if (!py::isinstance<py::bool_>(value))
      throw py::type_error("the parameter '" + name + "' is a bool");
    set.set<bool>(name, value.cast<bool>());
  } else if (type == "unsigned int" || type == "int") {
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value))
      throw py::type_error("the parameter '" + name + "' is a whole number");
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0)
      v = overflow < 0 ? LLONG_MIN : LLONG_MAX; // refused as out of range below
    if (type == "unsigned int") {
      if (v < 0 || v > 0xFFFFFFFFll)
        throw py::value_error("the parameter '" + name + "' must be from 0 to 4294967295");
      set.set<unsigned int>(name, static_cast<unsigned int>(v));
    } else {
      if (v < INT32_MIN || v > INT32_MAX)
        throw py::value_error("the parameter '" + name + "' is out of range");
      set.set<int>(name, static_cast<int>(v));
    }
  } else if (type == "double") {
    if (py::isinstance<py::bool_>(value) ||
        !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)))
      throw py::type_error("the parameter '" + name + "' is a number");
    set.set<double>(name, value.cast<double>());
  } else if (type == "string" || type == "std::string") {
    if (!py::isinstance<py::str>(value))
      throw py::type_error("the parameter '" + name + "' is a str");
    set.set<std::string>(name, value.cast<std::string>());
  } else {
    throw py::type_error("the parameter '" + name + "' has the type '" + type +
                         "', which this module cannot pass");
  }
}

// What the measure reported back through its out parameters, by name.
py::dict reportedValues(const std::string &algorithm, const vmr::DataSet &set) {
  py::dict out;
  const vmr::Plugin *info = vmr::PluginLister::pluginInformation(algorithm);
  if (info == nullptr)
    return out;
  for (const vmr::ParameterDescription &q : info->getParameters().getParameters()) {
    if (q.direction != vmr::OUT_PARAM)
      continue;
    unsigned int whole = 0;
    bool flag = false;
    double number = 0;
    if (q.typeName == "unsigned int" && set.get(q.name, whole))
      out[q.name.c_str()] = whole;
    else if (q.typeName == "bool" && set.get(q.name, flag))
      out[q.name.c_str()] = flag;
    else if (q.typeName == "double" && set.get(q.name, number))
      out[q.name.c_str()] = number;
  }
  return out;
}

// Runs the measure on the module's worker thread (MeasureWorker.h); the
// values in node order, the seed used and what the measure reported back.
py::tuple runMeasure(const std::string &algorithm, std::shared_ptr<LoadedGraph> graph,
                     std::optional<unsigned int> seed, const py::dict &parameters) {
  ensurePluginsLoaded();
  vmr::analysis::requireMeasure(algorithm);
  vmr::DataSet set;
  // Starting labels come as one entry per node (the Python layer made them
  // from initial= and fixed=) and become node properties of the graph.
  std::optional<vmr::analysis::StartingLabels> start;
  if (parameters.contains("initial")) {
    vmr::analysis::requireParameter(algorithm, "initial", {"DoubleProperty"}, "initial=");
    std::vector<bool> fixed;
    if (parameters.contains("fixed")) {
      vmr::analysis::requireParameter(algorithm, "fixed", {"BooleanProperty"}, "fixed=");
      fixed = parameters["fixed"].cast<std::vector<bool>>();
    }
    try {
      start.emplace(*graph, parameters["initial"].cast<std::vector<long long>>(), fixed);
    } catch (const std::invalid_argument &e) {
      throw py::value_error(e.what());
    }
    start->addTo(set);
  }
  for (const auto &item : parameters) {
    const std::string name = item.first.cast<std::string>();
    if (!start || (name != "initial" && name != "fixed"))
      setParameter(set, algorithm, name, item.second, *graph);
  }
  std::vector<double> values;
  unsigned int used = 0;
  vmr::python::runOnWorker([&](vmr::SimplePluginProgress &progress) {
    used = vmr::analysis::chooseSeed(seed);
    values = vmr::analysis::runMeasure(algorithm, *graph, set, &progress);
  });
  py::array_t<double> result(static_cast<py::ssize_t>(values.size()), values.data());
  return py::make_tuple(result, used, reportedValues(algorithm, set));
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
    if (const vmr::Plugin *info = vmr::PluginLister::pluginInformation(p.name))
      for (const vmr::ParameterDescription &q : info->getParameters().getParameters()) {
        py::dict pd;
        pd["name"] = q.name;
        pd["type"] = q.typeName;
        pd["default"] = q.defaultValue;
        pd["help"] = q.help;
        pd["mandatory"] = q.mandatory;
        pd["direction"] = q.direction == vmr::OUT_PARAM ? "out" : "in";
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
  static py::exception<vmr::analysis::MeasureError> algorithmError(m, "AlgorithmError",
                                                                   PyExc_RuntimeError);
  // pybind11's translators take the exception by value.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p)
        std::rethrow_exception(p);
    } catch (const vmr::graphio::InputError &e) {
      inputError(e.describe().c_str());
    } catch (const vmr::analysis::MeasureRefusal &e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const vmr::analysis::MeasureError &e) {
      algorithmError(e.what());
    } catch (const vmr::graphio::OutputError &e) {
      PyErr_SetString(PyExc_OSError, e.what());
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
  m.def("modularity", &modularity, py::arg("graph"), py::arg("membership"), py::arg("weighted"));
  m.def("compare", &compare, py::arg("a"), py::arg("b"));
  m.def("plugins", &plugins);

  vmr::python::bindDrawing(m);
}
