/*
 * Turns a loaded graph and its per-node result into GraphML text in two phases. The first only
 * checks: xmlNames escapes each node name and checkXmlColumns tries each attribute name and string
 * value, so a FormatError from either leaves while nothing has been added to the sink's buffer.
 * The second appends to that buffer in document order: keys, nodes, edges. The appending helpers
 * ignore what appendXmlText returns, so they depend on the checks having covered the same columns.
 */
#include "graphio/xml/GraphmlWriter.h"

#include "graphio/Errors.h"
#include "graphio/text/NumberText.h"
#include "graphio/text/TextCodec.h"

namespace vmr::graphio {

// The result is indexed by node position, like graph.name(i), not by node id.
std::vector<std::string> xmlNames(const LoadedGraph &graph, const char *format) {
  std::vector<std::string> ids(graph.nodeCount());
  for (unsigned int i = 0; i < graph.nodeCount(); ++i)
    if (!appendXmlText(ids[i], graph.name(i)))
      throw FormatError("node name '" + printable(graph.name(i)) + "' cannot be written to " +
                        format + ": it is not UTF-8 or holds a control character");
  return ids;
}

// node only picks the word "node" or "edge" for the messages. The text appended to scratch is
// never read; what counts is whether appendXmlText accepts it.
void checkXmlColumns(const std::vector<const AttributeColumn *> &columns, bool node,
                     const char *format) {
  std::string scratch;
  for (const AttributeColumn *c : columns) {
    const std::string what =
        std::string(node ? "node" : "edge") + " attribute '" + printable(c->name()) + "'";
    if (!appendXmlText(scratch, c->name()))
      throw FormatError("the name of the " + what + " cannot be written to " + format +
                        ": it is not UTF-8 or holds a control character");
    // Other types are formatted from their value by appendXsdValue and carry no free text from the
    // input.
    if (c->type() != AttributeType::String)
      continue;
    std::optional<AttributeValue> byDefault = c->defaultValue();
    // Runs one step past the last value, where k == size() stands for the default. With 3 values
    // and a default, k = 0, 1, 2 check the values and k = 3 the default; without a default the
    // loop breaks at 3.
    for (std::size_t k = 0; k <= c->size(); ++k) {
      if (k == c->size() && !byDefault)
        break;
      std::string_view text = k < c->size() ? c->valueAt(k).text : byDefault->text;
      scratch.clear();
      if (!appendXmlText(scratch, text))
        throw FormatError("a value of the " + what + " ('" + printable(text.substr(0, 64)) +
                          "') cannot be written to " + format +
                          ": it is not UTF-8 or holds a control character");
    }
  }
}

void appendXmlValue(std::string &out, AttributeType type, const AttributeValue &value) {
  if (type == AttributeType::String)
    appendXmlText(out, value.text);
  else
    appendXsdValue(out, type, value);
}

WrittenColumns graphmlColumns(const LoadedGraph &graph, const NodeResult &result) {
  return chooseColumns(graph, result);
}

namespace {

// id is the number after the "d" and must equal the first + c that writeData computes for the same
// column, or the values would refer to another key.
void writeKey(std::string &text, std::size_t id, bool node, const AttributeColumn &c) {
  text += "  <key id=\"d";
  appendInteger(text, static_cast<long long>(id));
  text += node ? "\" for=\"node\" attr.name=\"" : "\" for=\"edge\" attr.name=\"";
  appendXmlText(text, c.name());
  text += "\" attr.type=\"";
  text += typeName(c.type());
  std::optional<AttributeValue> byDefault = c.defaultValue();
  if (!byDefault) {
    text += "\"/>\n";
    return;
  }
  text += "\"><default>";
  appendXmlValue(text, c.type(), *byDefault);
  text += "</default></key>\n";
}

// The <data> of element index for every column that has a value; keys are
// numbered from first.
void writeData(std::string &text, std::vector<ColumnCursor> &columns, std::size_t first,
               std::size_t index) {
  AttributeValue value;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // An element without a value gets no <data>, which leaves a reader to apply the key's
    // <default>, if it has one.
    if (!columns[c].at(index, value))
      continue;
    text += "<data key=\"d";
    appendInteger(text, static_cast<long long>(first + c));
    text += "\">";
    appendXmlValue(text, columns[c].of().type(), value);
    text += "</data>";
  }
}

} // namespace

void writeGraphml(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  // Each name is escaped once, checked before anything is written, and reused
  // for the edges.
  const std::vector<std::string> ids = xmlNames(graph, "GraphML");
  // Chosen once, so that the columns checked are exactly those declared and written below.
  const WrittenColumns columns = graphmlColumns(graph, result);
  checkXmlColumns(columns.nodes, true, "GraphML");
  checkXmlColumns(columns.edges, false, "GraphML");

  std::string &text = out.buffer();
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
          "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
  text += "  <key id=\"d0\" for=\"node\" attr.name=\"";
  text += result.column;
  text += result.integral ? "\" attr.type=\"long\"/>\n" : "\" attr.type=\"double\"/>\n";
  // d0 is the result, then come the node columns, then the edge columns. With 2 node columns,
  // these are d1 and d2, and the edge columns start at d3.
  const std::size_t firstNodeKey = 1, firstEdgeKey = 1 + columns.nodes.size();
  for (std::size_t c = 0; c < columns.nodes.size(); ++c)
    writeKey(text, firstNodeKey + c, true, *columns.nodes[c]);
  for (std::size_t c = 0; c < columns.edges.size(); ++c)
    writeKey(text, firstEdgeKey + c, false, *columns.edges[c]);
  text += graph.directed ? "  <graph id=\"G\" edgedefault=\"directed\">\n"
                         : "  <graph id=\"G\" edgedefault=\"undirected\">\n";
  // One cursor per column, used for the whole loop and asked for positions rising from 0.
  std::vector<ColumnCursor> nodeValues = cursors(columns.nodes);
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    text += "    <node id=\"";
    text += ids[i];
    text += "\"><data key=\"d0\">";
    // The form must match the attr.type declared for d0: "long" takes integer text, "double" the
    // XML Schema form.
    if (result.integral)
      appendInteger(text, static_cast<long long>(result.values[i]));
    else
      appendXsdDouble(text, result.values[i]);
    text += "</data>";
    writeData(text, nodeValues, firstNodeKey, i);
    text += "</node>\n";
    // Called only after a complete element, so the buffer never ends inside a tag at this point.
    out.written();
  }
  const vmr::Graph &g = *graph.graph;
  std::vector<ColumnCursor> edgeValues = cursors(columns.edges);
  // Edge values are looked up by the edge's place in g.edges(), not by its id, so position has to
  // advance once for each edge.
  std::size_t position = 0;
  for (vmr::edge e : g.edges()) {
    text += "    <edge source=\"";
    // ids is indexed by position, so the end node is first mapped back with indexOf.
    text += ids[graph.indexOf(g.source(e))];
    text += "\" target=\"";
    text += ids[graph.indexOf(g.target(e))];
    // Without edge columns each edge is a self-closed tag; otherwise it is opened and closed even
    // when this edge has no value in them.
    if (columns.edges.empty()) {
      text += "\"/>\n";
    } else {
      text += "\">";
      writeData(text, edgeValues, firstEdgeKey, position);
      text += "</edge>\n";
    }
    ++position;
    out.written();
  }
  text += "  </graph>\n</graphml>\n";
}

} // namespace vmr::graphio
