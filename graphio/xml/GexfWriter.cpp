/*
 * Writes a graph and its node result as GEXF text into the sink's buffer. Columns are first chosen
 * and checked, then the edge columns are split into the edges' own weight and label and those
 * declared as attributes; only then does output begin, with declarations, nodes and edges in turn.
 * An attribute's id is its position in its column list, shifted by one for nodes because id 0 is
 * the result. The declarations and the values work out that id separately and must agree.
 */
#include "graphio/xml/GexfWriter.h"

#include "graphio/Errors.h"
#include "graphio/text/NumberText.h"
#include "graphio/text/TextCodec.h"
#include "graphio/xml/GraphmlWriter.h"

#include <climits>

namespace vmr::graphio {

namespace {

// Whether every value of a string column is the name of its node.
bool holdsTheNames(const LoadedGraph &graph, const AttributeColumn &c) {
  if (c.type() != AttributeType::String)
    return false;
  // Only the values present are compared, so a string column without values passes too and
  // gexfColumns then leaves it out without a reason.
  for (std::size_t k = 0; k < c.size(); ++k)
    if (c.valueAt(k).text != graph.name(static_cast<unsigned int>(c.indexAt(k))))
      return false;
  return true;
}

// The edges' own weight and label have no declaration: a column without
// values or with a default is declared as an attribute instead, so that it
// reads back.
bool isOwnWeight(const AttributeColumn &c) {
  // Boolean is ruled out by itself, whatever holdsInteger answers for it, so such a column is
  // declared as an attribute.
  return c.name() == "weight" && (holdsInteger(c.type()) || holdsReal(c.type())) &&
         c.type() != AttributeType::Boolean && c.size() > 0 && !c.defaultValue();
}

bool isOwnLabel(const AttributeColumn &c) {
  return c.name() == "label" && c.type() == AttributeType::String && c.size() > 0 &&
         !c.defaultValue();
}

// Declares columns[c] under the id first + c. With a resultTitle the id 0 is taken by the result,
// so first must be 1 then; the edge block has no result and starts at 0.
void writeDeclarations(std::string &text, const char *kind,
                       const std::vector<const AttributeColumn *> &columns, std::size_t first,
                       const char *resultTitle, const char *resultType) {
  text += "    <attributes class=\"";
  text += kind;
  text += "\" mode=\"static\">\n";
  if (resultTitle != nullptr) {
    text += "      <attribute id=\"0\" title=\"";
    text += resultTitle;
    text += "\" type=\"";
    text += resultType;
    text += "\"/>\n";
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    text += "      <attribute id=\"";
    appendInteger(text, static_cast<long long>(first + c));
    text += "\" title=\"";
    appendXmlText(text, columns[c]->name());
    text += "\" type=\"";
    text += gexfTypeName(columns[c]->type());
    std::optional<AttributeValue> byDefault = columns[c]->defaultValue();
    // Without a default the element closes itself; with one it has to stay open for the default
    // child.
    if (!byDefault) {
      text += "\"/>\n";
      continue;
    }
    text += "\"><default>";
    appendXmlValue(text, columns[c]->type(), *byDefault);
    text += "</default></attribute>\n";
  }
  text += "    </attributes>\n";
}

void writeValue(std::string &text, std::size_t id, AttributeType type,
                const AttributeValue &value) {
  text += "<attvalue for=\"";
  appendInteger(text, static_cast<long long>(id));
  text += "\" value=\"";
  appendXmlValue(text, type, value);
  text += "\"/>";
}

} // namespace

const char *gexfTypeName(AttributeType type) {
  return type == AttributeType::Int ? "integer" : typeName(type);
}

// Settles which columns are written; the lambda adds GEXF's own rule to chooseColumns. A false
// verdict with an empty reason is for a column whose content is in the file anyway, one with a
// text for a column that is really lost.
WrittenColumns gexfColumns(const LoadedGraph &graph, const NodeResult &result) {
  return chooseColumns(graph, result, [&](bool node, const AttributeColumn &c) -> ColumnVerdict {
    if (node && (c.name() == "id" || c.name() == "label")) {
      if (holdsTheNames(graph, c))
        return {false, ""}; // written as the ids and labels
      return {false, "GEXF's own " + c.name() + " holds the node name"};
    }
    return {};
  });
}

// The calls that can refuse names or columns come before out.buffer() is touched, so that a
// refusal leaves no half-written file behind.
void writeGexf(Sink &out, const LoadedGraph &graph, const NodeResult &result) {
  // The ids go into the attribute values below as they stand, so xmlNames has to give them already
  // escaped.
  const std::vector<std::string> ids = xmlNames(graph, "GEXF");
  const WrittenColumns columns = gexfColumns(graph, result);
  checkXmlColumns(columns.nodes, true, "GEXF");
  checkXmlColumns(columns.edges, false, "GEXF");

  // Matters only for an integral result: a single value of 2147483648 is beyond INT_MAX and turns
  // the declared type from integer to long for all nodes.
  bool fitsInteger = true;
  for (double v : result.values)
    fitsInteger = fitsInteger && v >= INT_MIN && v <= INT_MAX;
  // Edge columns written as the edges' own weight and label, and as values.
  const AttributeColumn *ownWeight = nullptr, *ownLabel = nullptr;
  // A column's position in this list is its attribute id, both in the declarations and in
  // writeValue.
  std::vector<const AttributeColumn *> edgeValues;
  for (const AttributeColumn *c : columns.edges) {
    if (isOwnWeight(*c))
      ownWeight = c;
    else if (isOwnLabel(*c))
      ownLabel = c;
    else
      edgeValues.push_back(c);
  }

  std::string &text = out.buffer();
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<gexf xmlns=\"http://www.gexf.net/1.2draft\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xsi:schemaLocation=\"http://www.gexf.net/1.2draft "
          "http://www.gexf.net/1.2draft/gexf.xsd\" version=\"1.2\">\n"
          "  <meta>\n    <creator>vemora</creator>\n  </meta>\n";
  text += graph.directed ? "  <graph defaultedgetype=\"directed\" mode=\"static\">\n"
                         : "  <graph defaultedgetype=\"undirected\" mode=\"static\">\n";
  // The node block is needed even without input columns, since it declares the result; the edge
  // block is written only when it has something to declare.
  writeDeclarations(text, "node", columns.nodes, 1, result.column.c_str(),
                    !result.integral ? "double"
                    : fitsInteger    ? "integer"
                                     : "long");
  if (!edgeValues.empty())
    writeDeclarations(text, "edge", edgeValues, 0, nullptr, nullptr);

  text += "    <nodes>\n";
  // One cursor for each column, asked for rising node numbers. at() tells whether the node has a
  // value and puts it in value, so a node without one gets no attvalue.
  std::vector<ColumnCursor> nodeCursors = cursors(columns.nodes);
  AttributeValue value;
  for (unsigned int i = 0; i < graph.nodeCount(); ++i) {
    text += "      <node id=\"";
    text += ids[i];
    text += "\" label=\"";
    text += ids[i];
    text += "\"><attvalues><attvalue for=\"0\" value=\"";
    if (result.integral)
      appendInteger(text, static_cast<long long>(result.values[i]));
    else
      appendXsdDouble(text, result.values[i]);
    text += "\"/>";
    for (std::size_t c = 0; c < nodeCursors.size(); ++c)
      if (nodeCursors[c].at(i, value))
        writeValue(text, 1 + c, nodeCursors[c].of().type(), value);
    text += "</attvalues></node>\n";
    out.written();
  }
  text += "    </nodes>\n    <edges>\n";
  const vmr::Graph &g = *graph.graph;
  std::vector<ColumnCursor> edgeCursors = cursors(edgeValues);
  std::optional<ColumnCursor> weights, labels;
  if (ownWeight != nullptr)
    weights.emplace(*ownWeight);
  if (ownLabel != nullptr)
    labels.emplace(*ownLabel);
  // Serves both as the edge's id and as its row in the edge columns, so g.edges() has to run in
  // the order in which those rows were numbered.
  std::size_t position = 0;
  for (vmr::edge e : g.edges()) {
    text += "      <edge id=\"";
    appendInteger(text, static_cast<long long>(position));
    text += "\" source=\"";
    text += ids[graph.indexOf(g.source(e))];
    text += "\" target=\"";
    text += ids[graph.indexOf(g.target(e))];
    // The text before this leaves the quote of target open. Each optional attribute first closes
    // the previous quote and leaves its own open, and the push_back below closes the last:
    // target="b" weight="2".
    if (weights && weights->at(position, value)) {
      text += "\" weight=\"";
      appendXmlValue(text, ownWeight->type(), value);
    }
    if (labels && labels->at(position, value)) {
      text += "\" label=\"";
      appendXmlValue(text, AttributeType::String, value);
    }
    text.push_back('"');
    // The attvalues element is opened by the first value found, so an edge without values ends as
    // a self-closing element.
    bool opened = false;
    for (std::size_t c = 0; c < edgeCursors.size(); ++c)
      if (edgeCursors[c].at(position, value)) {
        if (!opened)
          text += "><attvalues>";
        opened = true;
        writeValue(text, c, edgeCursors[c].of().type(), value);
      }
    text += opened ? "</attvalues></edge>\n" : "/>\n";
    ++position;
    out.written();
  }
  text += "    </edges>\n  </graph>\n</gexf>\n";
}

} // namespace vmr::graphio
