/*
 * Lays out a graph with its communities for Python, returns the drawing as SVG text and, when a
 * path is given, also writes it to a file. Arguments are checked and the file format is chosen
 * first, while the GIL is held, so bad input fails before the layout starts. The file and the
 * returned SVG come from the same drawing.
 */
#include "python/Drawing.h"
#include "python/PythonWords.h"

#include "analysis/drawing/Drawing.h"
#include "analysis/drawing/DrawingSvg.h"
#include "analysis/drawing/Picture.h"
#include "analysis/partition/Partition.h"
#include "graphio/graph/LoadedGraph.h"
#include "graphio/output/OutputFile.h"

#include <pybind11/stl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace vmr::python {

namespace {

// The picture of graph, node i named nodeNames[i] and in community codes[i],
// community c labelled labels[c];
// written to path in the format of its extension unless path is empty. The
// SVG is returned in every case. names: 0 for small graphs only, 1 always,
// 2 never.
std::string draw(const graphio::LoadedGraph &graph, const std::vector<unsigned int> &codes,
                 const std::vector<std::string> &labels, std::vector<std::string> nodeNames,
                 const std::string &path, unsigned int seed, bool whole, int names,
                 const std::string &title) {
  // Both lists are indexed by node position; pybind11 turns the invalid_argument into a Python
  // ValueError.
  if (codes.size() != graph.nodeCount() || nodeNames.size() != graph.nodeCount())
    throw std::invalid_argument("one community and one name per node are needed");
  analysis::Communities communities;
  communities.of = codes;
  communities.labels = labels;
  // With 3 labels, codes 0 to 2 pass and 3 throws; a label that no node uses is accepted.
  for (unsigned int c : codes)
    if (c >= labels.size())
      throw std::invalid_argument("a community code without a label");

  std::optional<analysis::PictureFormat> format;
  if (!path.empty()) {
    format = analysis::pictureFormatOf(path);
    if (!format)
      throw std::invalid_argument("path must end in .svg, .png, .pdf or .html, not '" + path + "'");
  }
  // The arguments are C++ values by now, so other Python threads can run during the layout and the
  // writing; the destructor takes the GIL back on return or throw.
  py::gil_scoped_release released;
  analysis::DrawOptions options;
  options.seed = seed;
  options.whole = whole;
  options.words = argumentFor;
  options.nodeNames = std::move(nodeNames);
  // Any value other than 1 or 2, not just 0, ends up as Auto.
  options.names = names == 1   ? analysis::NodeNames::Always
                  : names == 2 ? analysis::NodeNames::Never
                               : analysis::NodeNames::Auto;
  analysis::Drawing drawing = analysis::drawGraph(graph, communities, options);
  if (format) {
    analysis::ReportText report;
    report.title = title;
    report.summary.emplace_back("nodes", std::to_string(graph.nodeCount()));
    report.summary.emplace_back("edges", std::to_string(graph.graph->numberOfEdges()));
    report.summary.emplace_back("communities", std::to_string(communities.count()));
    // Reported from the finished drawing, not from what whole asked for.
    report.summary.emplace_back("drawing",
                                drawing.communityGraph ? "community graph" : "every node");
    report.summary.emplace_back("layout", "Graphviz sfdp, seed " + std::to_string(seed));
    graphio::OutputFile out(path);
    analysis::writePicture(out, *format, drawing, graph, communities, report);
    // Reached only when writePicture returns; an exception there skips the commit and the SVG
    // return.
    out.commit();
  }
  return analysis::drawingSvg(drawing);
}

} // namespace

void bindDrawing(py::module_ &m) {
  // No argument has a default, so Python must pass all nine; the names are matched to draw's
  // parameters by position and must keep their order.
  m.def("draw", &draw, py::arg("graph"), py::arg("codes"), py::arg("labels"), py::arg("node_names"),
        py::arg("path"), py::arg("seed"), py::arg("whole"), py::arg("names"), py::arg("title"));
}

} // namespace vmr::python
