/*
 * Turns GEXF text into a LoadedGraph in passes over the parsed XML tree: attribute declarations,
 * then nodes, then edges. The order must stay: the declarations fill the maps from attribute id to
 * column that readValues searches, and the node pass collects the ids that edge ends are resolved
 * against. Nodes and edges are numbered from 0 as they are read, and that number is their row in
 * the attribute tables. Edge weights are gathered aside and stored once the edges are in the
 * graph. Errors end the read through fail, while content that is merely left out gives a note.
 */
#include "graphio/xml/GexfReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/graph/NodeNaming.h"
#include "graphio/xml/XmlDocument.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace vmr::graphio {

namespace {

// GEXF's type names; nothing for the types kept as strings.
std::optional<AttributeType> gexfType(std::string_view name) {
  if (name == "integer" || name == "short" || name == "byte")
    return AttributeType::Int;
  if (name == "long")
    return AttributeType::Long;
  if (name == "float")
    return AttributeType::Float;
  if (name == "double")
    return AttributeType::Double;
  if (name == "boolean")
    return AttributeType::Boolean;
  // A missing type attribute arrives here as an empty name and counts as string, so it gives no
  // note.
  if (name == "string" || name.empty())
    return AttributeType::String;
  return std::nullopt;
}

// The children of parent named name (without prefix), elements only.
template <typename Visit>
void eachChild(const pugi::xml_node &parent, const char *name, Visit visit) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && localName(c) == name)
      visit(c);
}

// Column numbers and the noted flags carry over from element to element, so an object serves one
// parse() call, as in readGexf.
class GexfParser {
public:
  // file is kept by reference and must outlive the parser. weights is given this->notes because
  // the parameter has been moved from by then; members are initialised in the order of their
  // declaration, so notes must stay declared before weights.
  GexfParser(std::string_view content, const std::string &file, NoteSink notes,
             const ReadOptions &options)
      : xml(content, file), file(file), notes(std::move(notes)),
        weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  [[noreturn]] void fail(const pugi::xml_node &n, const std::string &reason) const {
    xml.fail(n, reason);
  }
  // Without a sink nothing happens, and no line number is worked out either.
  void note(const pugi::xml_node &n, const std::string &text) const {
    if (notes)
      notes(location(file, xml.lineOf(n)) + "note: " + text);
  }
  std::string_view attribute(const pugi::xml_node &n, const char *name, const char *what) const;
  void readDeclarations(const pugi::xml_node &graph, LoadedGraph &result);
  void readValues(const pugi::xml_node &element, bool isNode, std::size_t index,
                  AttributeTable &table);
  // The column of an edge's own weight or label attribute, created at its
  // first use; npos when a declared attribute has the title.
  std::size_t ownEdgeColumn(std::size_t &column, bool &declared, const char *title,
                            AttributeType type, AttributeTable &edges);

  XmlDocument xml;
  const std::string &file;
  NoteSink notes;
  EdgeWeights weights;
  // Attribute id -> column, for nodes and for edges.
  std::unordered_map<std::string, std::size_t> nodeIds, edgeIds;
  // Columns that ownEdgeColumn makes for the weight and label attributes of the edge elements;
  // npos until the first edge that has one.
  std::size_t weightColumn = NameTable::npos, labelColumn = NameTable::npos;
  // Set by readDeclarations when a declared edge attribute has the title, which then shuts out the
  // edges' own attribute. weightDeclared also makes readValues feed weights.
  bool weightDeclared = false, labelDeclared = false;
  bool notedUndeclared = false, notedRepeat = false, notedOwnClash = false;
  std::string text;
};

// Gives a required attribute or fails, with what naming the element in the message. The view
// points into the XML tree, so it lasts as long as xml does.
std::string_view GexfParser::attribute(const pugi::xml_node &n, const char *name,
                                       const char *what) const {
  pugi::xml_attribute a = n.attribute(name);
  if (!a)
    fail(n, std::string(what) + " without a " + name + " attribute");
  std::string_view value = a.value();
  if (value.empty())
    fail(n, std::string(what) + " with an empty " + name + " attribute");
  if (value.size() > limits::maxNameBytes)
    fail(n, std::string(what) + " " + name + " is longer than " +
                std::to_string(limits::maxNameBytes) + " bytes");
  return value;
}

// Makes a column for each declared node or edge attribute and enters its id in nodeIds or edgeIds.
// The kinds have separate maps, so the id 0 may stand for a node attribute and an edge attribute
// at once.
void GexfParser::readDeclarations(const pugi::xml_node &graph, LoadedGraph &result) {
  bool notedType = false;
  eachChild(graph, "attributes", [&](const pugi::xml_node &block) {
    std::string_view kind = block.attribute("class").value();
    if (kind != "node" && kind != "edge")
      return; // graph attributes are not kept
    bool isNode = kind == "node";
    AttributeTable &table = isNode ? result.attributes.nodes : result.attributes.edges;
    eachChild(block, "attribute", [&](const pugi::xml_node &a) {
      std::string id(attribute(a, "id", "attribute"));
      pugi::xml_attribute titleAttr = a.attribute("title");
      std::string title = titleAttr ? titleAttr.value() : id;
      std::string_view typeText = a.attribute("type").value();
      std::optional<AttributeType> type = gexfType(typeText);
      if (!type) {
        if (!notedType)
          note(a, "attribute '" + printable(title) + "' of the GEXF type '" + printable(typeText) +
                      "' is kept as a string");
        notedType = true;
        type = AttributeType::String;
      }
      // A title names one column of its table, so a repeat is refused before column() is called.
      // This also makes the new column the last one, numbered size - 1: with two columns present,
      // the third gets 2.
      if (table.find(title) != nullptr)
        fail(a, std::string("the ") + (isNode ? "node" : "edge") + " attribute '" +
                    printable(title) + "' is declared a second time");
      table.column(title, *type);
      std::size_t column = table.columns().size() - 1;
      if (!(isNode ? nodeIds : edgeIds).emplace(id, column).second)
        fail(a, std::string("duplicate ") + (isNode ? "node" : "edge") + " attribute id '" +
                    printable(id) + "'");
      if (!isNode && title == "weight")
        weightDeclared = true;
      if (!isNode && title == "label")
        labelDeclared = true;
      pugi::xml_node byDefault;
      // The first default child counts; later ones are ignored.
      eachChild(a, "default", [&](const pugi::xml_node &d) {
        if (!byDefault)
          byDefault = d;
      });
      if (byDefault) {
        XmlDocument::textOf(byDefault, text);
        AttributeValue value;
        // The default has to suit the type the column really has, which is string for the GEXF
        // types kept as strings. The message quotes at most 64 bytes of the text.
        if (!parseAttributeValue(*type, text, value))
          fail(byDefault, "default '" + printable(text.substr(0, 64)) + "' of attribute '" +
                              printable(title) + "' is not a " + typeName(*type));
        table.at(column).setDefault(value);
      }
    });
  });
}

// Stores the values of one element in row index of table, where index is the element's number
// among its kind. Relies on readDeclarations having filled the id maps.
void GexfParser::readValues(const pugi::xml_node &element, bool isNode, std::size_t index,
                            AttributeTable &table) {
  const auto &ids = isNode ? nodeIds : edgeIds;
  eachChild(element, "attvalues", [&](const pugi::xml_node &block) {
    eachChild(block, "attvalue", [&](const pugi::xml_node &v) {
      pugi::xml_attribute key = v.attribute("for");
      if (!key)
        key = v.attribute("id"); // GEXF 1.1
      // pugixml gives an empty string for a missing attribute, and readDeclarations accepts no
      // empty id, so a value with neither for nor id is not found and counts as undeclared.
      auto found = ids.find(key.value());
      if (found == ids.end()) {
        if (!notedUndeclared)
          note(v,
               "values of the undeclared attribute '" + printable(key.value()) + "' are not kept");
        notedUndeclared = true;
        return;
      }
      AttributeColumn &c = table.at(found->second);
      // Tested before parse, so that a later value cannot replace the first.
      if (c.has(index)) {
        if (!notedRepeat)
          note(v, "an element gives attribute '" + printable(c.name()) +
                      "' more than once; the first value is kept");
        notedRepeat = true;
        return;
      }
      std::string_view value = v.attribute("value").value();
      if (!c.parse(index, value))
        fail(v, std::string("value '") + printable(value.substr(0, 64)) + "' of the " +
                    (isNode ? "node" : "edge") + " attribute '" + printable(c.name()) +
                    "' is not a " + typeName(c.type()));
      // A declared weight attribute feeds the edge weights here; an edge's own weight does so in
      // parse(). ownEdgeColumn refuses the own one when the other is declared, so an edge does not
      // get its weight from both.
      if (!isNode && weightDeclared && c.name() == "weight")
        weights.add(index, value, xml.lineOf(v));
    });
  });
}

// Makes the column at the first edge that has the attribute and remembers its number in column, so
// a file without such attributes gets no empty column. column and declared are the pair of members
// that belong to title.
std::size_t GexfParser::ownEdgeColumn(std::size_t &column, bool &declared, const char *title,
                                      AttributeType type, AttributeTable &edges) {
  if (declared)
    return NameTable::npos;
  if (column == NameTable::npos) {
    edges.column(title, type);
    column = edges.columns().size() - 1;
  }
  return column;
}

LoadedGraph GexfParser::parse() {
  pugi::xml_node root = xml.root();
  if (localName(root) != "gexf")
    fail(root, "not GEXF: the root element is <" + std::string(root.name()) + ">, not <gexf>");
  xml.checkDepth(root);

  pugi::xml_node graph;
  eachChild(root, "graph", [&](const pugi::xml_node &g) {
    if (!graph)
      graph = g;
    else
      note(g, "only the first graph of the file is read");
  });
  if (!graph)
    fail(root, "no <graph> element in <gexf>");

  LoadedGraph result;
  // Has to come before the nodes, as readValues drops a value whose attribute id it does not know.
  readDeclarations(graph, result);
  const std::string_view defaultType = graph.attribute("defaultedgetype").value();
  // A missing defaultedgetype compares as empty and so leaves the graph undirected.
  result.directed = defaultType == "directed";

  // insert numbers new ids from 0 in document order. labels, declaredAt and the rows of the node
  // table use the same numbers, so each new id must add exactly one entry to both vectors.
  NameTable ids;
  std::vector<std::string_view> labels;
  // Byte offsets into the text, turned into line numbers only when a message needs one.
  std::vector<std::ptrdiff_t> declaredAt;
  bool notedNested = false;
  eachChild(graph, "nodes", [&](const pugi::xml_node &block) {
    eachChild(block, "node", [&](const pugi::xml_node &n) {
      std::string_view id = attribute(n, "id", "node");
      auto [index, inserted] = ids.insert(id);
      if (!inserted)
        fail(n, "duplicate node id '" + printable(id) + "' (first declared on line " +
                    std::to_string(xml.lineAt(declaredAt[index])) + ")");
      // index starts at 0, so exactly maxNodes nodes pass and the next one fails.
      if (index >= limits::maxNodes)
        fail(n, "more than " + std::to_string(limits::maxNodes) + " nodes");
      std::string_view label = n.attribute("label").value();
      if (label.size() > limits::maxNameBytes)
        fail(n, "node label is longer than " + std::to_string(limits::maxNameBytes) + " bytes");
      labels.push_back(label);
      declaredAt.push_back(n.offset_debug());
      readValues(n, true, index, result.attributes.nodes);
      // Inner nodes are not entered in ids, so they stay unknown to the edges read below.
      eachChild(n, "nodes", [&](const pugi::xml_node &inner) {
        if (!notedNested)
          note(inner, "nodes inside nodes (hierarchies) are not read");
        notedNested = true;
      });
    });
  });
  NodeNaming naming;
  naming.preferred = labels;
  for (unsigned int i = 0; i < ids.size(); ++i)
    naming.ids.push_back(ids.name(i));
  // The lambda refers to xml and declaredAt, which both outlive the nameNodes call that uses it.
  naming.lineOf = [&](std::size_t i) { return xml.lineAt(declaredAt[i]); };
  nameNodes(result.names, naming, file, notes);
  result.createNodes();

  // The number of the edge being read: its row in the edge table and its place in weights. It goes
  // up only after readValues, once everything about the edge is stored.
  std::size_t edges = 0;
  bool notedType = false;
  eachChild(graph, "edges", [&](const pugi::xml_node &block) {
    eachChild(block, "edge", [&](const pugi::xml_node &e) {
      unsigned int ends[2];
      const char *which[2] = {"source", "target"};
      for (int k = 0; k < 2; ++k) {
        std::string_view id = attribute(e, which[k], "edge");
        ends[k] = ids.find(id);
        if (ends[k] == NameTable::npos)
          fail(e, std::string("edge ") + which[k] + " '" + printable(id) +
                      "' is not the id of a node of the graph");
      }
      if (edges >= limits::maxEdges)
        fail(e, "more than " + std::to_string(limits::maxEdges) + " edges");
      pugi::xml_attribute type = e.attribute("type");
      // Only directed or not is compared: an edge of type mutual agrees with an undirected graph
      // and gives no note, but differs from a directed one.
      if (type && !notedType && (std::strcmp(type.value(), "directed") == 0) != result.directed) {
        note(e, "edges whose type differs from the graph's defaultedgetype are read as " +
                    std::string(result.directed ? "directed" : "undirected"));
        notedType = true;
      }
      result.keepEdge(ends[0], ends[1]);
      AttributeTable &table = result.attributes.edges;
      for (int own = 0; own < 2; ++own) {
        const char *title = own == 0 ? "weight" : "label";
        pugi::xml_attribute a = e.attribute(title);
        if (!a)
          continue;
        std::size_t column =
            own == 0
                ? ownEdgeColumn(weightColumn, weightDeclared, title, AttributeType::Double, table)
                : ownEdgeColumn(labelColumn, labelDeclared, title, AttributeType::String, table);
        if (column == NameTable::npos) {
          if (!notedOwnClash)
            note(e, std::string("the edges' own ") + title +
                        " is not kept: a declared edge "
                        "attribute has that title");
          notedOwnClash = true;
        } else if (!table.at(column).parse(edges, a.value())) {
          fail(e, "edge weight '" + printable(std::string_view(a.value()).substr(0, 64)) +
                      "' is not a number");
        }
        // weights takes the text of the attribute, not the parsed number, and only after parse has
        // accepted it for the column.
        if (own == 0 && column != NameTable::npos)
          weights.add(edges, a.value(), xml.lineOf(e));
      }
      readValues(e, false, edges, table);
      ++edges;
    });
  });
  // The edges collected by keepEdge enter the graph together, after the last one is read; the
  // weights, numbered in the same order, follow.
  result.addKeptEdges();
  weights.store(result);
  return result;
}

} // namespace

LoadedGraph readGexf(std::string_view content, const std::string &file, NoteSink notes,
                     const ReadOptions &options) {
  return GexfParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
