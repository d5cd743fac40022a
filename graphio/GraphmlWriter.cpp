/*
 * Writes a graph and its per-node result as one GraphML document into the Sink's buffer. All names
 * are escaped first, so a name that cannot be written throws while the output is still untouched.
 * The text then follows in a fixed order: the key that describes the result column, the nodes with
 * their values, the edges and the closing tags.
 */
#include "GraphmlWriter.h"

#include "Errors.h"
#include "NumberText.h"
#include "TextCodec.h"

#include <vector>

namespace vmr::graphio {

void writeGraphml(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  // Each name is escaped once, checked before anything is written, and reused
  // for the edges.
  std::vector<std::string> ids(graph.nodeCount());
  for (unsigned int i = 0; i < graph.nodeCount(); ++i)
    if (!appendXmlText(ids[i], graph.name(i)))
      throw FormatError("node name '" + printable(graph.name(i)) +
                        "' cannot be written to GraphML: it is not UTF-8 or holds a control "
                        "character");

  std::string &text = out.buffer();
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
          "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
  text += "  <key id=\"d0\" for=\"node\" attr.name=\"";
  text += result.column;
  text += result.integral ? "\" attr.type=\"long\"/>\n" : "\" attr.type=\"double\"/>\n";
  text += graph.directed ? "  <graph id=\"G\" edgedefault=\"directed\">\n"
                         : "  <graph id=\"G\" edgedefault=\"undirected\">\n";
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    text += "    <node id=\"";
    text += ids[i];
    text += "\"><data key=\"d0\">";
    // The number form must agree with the attr.type declared in the key above, so both follow
    // result.integral; values needs an entry for every node index.
    if (result.integral)
      appendInteger(text, static_cast<long long>(result.values[i]));
    else
      appendXsdDouble(text, result.values[i]);
    text += "</data></node>\n";
    out.written();
  }
  const vmr::Graph &g = *graph.graph;
  for (vmr::edge e : g.edges()) {
    text += "    <edge source=\"";
    // Ends are looked up by node index, the same index that filled ids, so they match the id
    // attributes written above.
    text += ids[graph.indexOf(g.source(e))];
    text += "\" target=\"";
    text += ids[graph.indexOf(g.target(e))];
    text += "\"/>\n";
    out.written();
  }
  text += "  </graph>\n</graphml>\n";
}

} // namespace vmr::graphio
