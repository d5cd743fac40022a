/*
 * Turns GraphML text into a LoadedGraph in three passes over the parsed XML tree: keys, nodes,
 * edges. readKeys makes the attribute columns and fills keys, the map from a key id to its node
 * and edge column, by which readData then stores the data of nodes and edges alike. Names are
 * chosen after the node pass, as they may come from the name or label column, while edges are
 * resolved by node id. Weights are collected beside the columns and stored last.
 */
#include "graphio/xml/GraphmlReader.h"

#include "graphio/Errors.h"
#include "graphio/graph/EdgeWeights.h"
#include "graphio/graph/NodeNaming.h"
#include "graphio/xml/XmlDocument.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace vmr::graphio {

namespace {

// A <key>: the column it fills for nodes and for edges (npos when it does
// not apply to them).
struct Key {
  // Column numbers in the node table and the edge table, which are counted separately; a key for
  // all sets both.
  std::size_t nodeColumn = NameTable::npos;
  std::size_t edgeColumn = NameTable::npos;
};

class GraphmlParser {
public:
  // weights is given the member notes, as the parameter has been moved from by then, so notes must
  // stay declared before weights. file is only referred to and must outlive the parser.
  GraphmlParser(std::string_view content, const std::string &file, NoteSink notes,
                const ReadOptions &options)
      : xml(content, file), file(file), notes(std::move(notes)),
        weights(options, file, this->notes) {}

  LoadedGraph parse();

private:
  [[noreturn]] void fail(const pugi::xml_node &n, const std::string &reason) const {
    xml.fail(n, reason);
  }
  void note(const pugi::xml_node &n, const std::string &text) const {
    if (notes)
      notes(location(file, xml.lineOf(n)) + "note: " + text);
  }
  std::string_view attribute(const pugi::xml_node &n, const char *name, const char *what) const;
  void readKeys(const pugi::xml_node &root, LoadedGraph &result);
  // The <data> children of element (number index of its kind) into table.
  void readData(const pugi::xml_node &element, bool isNode, std::size_t index,
                AttributeTable &table);

  XmlDocument xml;
  const std::string &file;
  NoteSink notes;
  EdgeWeights weights;
  // Key id to columns, holding only the keys that made a column.
  std::unordered_map<std::string, Key> keys;
  // The edge column named weight, whose values readData also hands to weights.
  std::size_t weightColumn = NameTable::npos;
  // The node columns that can name the nodes; npos when the file declares no such key.
  std::size_t nameColumn = NameTable::npos, labelColumn = NameTable::npos;
  bool notedUndeclared = false, notedRepeat = false;
  // Shared buffer that each textOf call fills anew, so its content has to be used before the next
  // call.
  std::string text;
};

// Gives a required attribute or fails, with what naming the element in the message. The view
// points into the XML tree held by xml.
std::string_view GraphmlParser::attribute(const pugi::xml_node &n, const char *name,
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

// Handles the key children of the root before any node is read, so a key may stand after the graph
// that uses it. A key for all goes through the loop over d twice and makes a column in each table.
void GraphmlParser::readKeys(const pugi::xml_node &root, LoadedGraph &result) {
  bool notedGraphics = false;
  for (pugi::xml_node k = root.first_child(); k; k = k.next_sibling()) {
    if (k.type() != pugi::node_element || localName(k) != "key")
      continue;
    std::string id(attribute(k, "id", "key"));
    std::string_view domain = k.attribute("for").value();
    bool forNodes = domain == "node" || domain == "all";
    bool forEdges = domain == "edge" || domain == "all";
    if (!forNodes && !forEdges)
      continue; // graph, port and hyperedge attributes are not kept
    if (k.attribute("yfiles.type")) {
      // yEd's shapes and colours: XML inside <data>, not a value.
      if (!notedGraphics)
        note(k, "yEd graphics keys are not kept");
      notedGraphics = true;
      continue;
    }
    // Without attr.name the key's id names the column.
    pugi::xml_attribute nameAttr = k.attribute("attr.name");
    std::string name = nameAttr ? nameAttr.value() : id;
    std::string_view typeText = k.attribute("attr.type").value();
    std::optional<AttributeType> type =
        typeText.empty() ? AttributeType::String : typeNamed(typeText);
    if (!type)
      fail(k, "key '" + printable(id) + "' has the attr.type '" + printable(typeText) +
                  "', not boolean, int, long, float, double or string");
    Key key;
    for (int d = 0; d < 2; ++d) {
      if (!(d == 0 ? forNodes : forEdges))
        continue;
      AttributeTable &table = d == 0 ? result.attributes.nodes : result.attributes.edges;
      AttributeType columnType = *type;
      if (AttributeColumn *declared = table.find(name)) {
        // networkx declares one key per type when the values of an
        // attribute have two (ints and floats of "weight"): one column of
        // the wider type, as networkx reads it.
        columnType = widerType(declared->type(), *type);
        // An int key followed by a double key widens the column to double; in the other order it
        // is double already. A second key of the column's present type is an error, as is a type
        // the column cannot be widened for.
        if (declared->type() == *type || !declared->widen(columnType))
          fail(k, std::string("key '") + printable(id) + "' declares the " +
                      (d == 0 ? "node" : "edge") + " attribute '" + printable(name) +
                      "' a second time");
      }
      AttributeColumn &declared = table.column(name, columnType);
      // column() may return a column that existed before, so its number comes from its place in
      // the array and not from the size. Widening leaves that number as it is, and the earlier key
      // goes on pointing to the same column.
      const std::size_t column = static_cast<std::size_t>(&declared - table.columns().data());
      (d == 0 ? key.nodeColumn : key.edgeColumn) = column;
      if (d == 0 && name == "name")
        nameColumn = column;
      if (d == 0 && name == "label")
        labelColumn = column;
      if (d == 1 && name == "weight")
        weightColumn = column;
      pugi::xml_node byDefault = k.child("default");
      // child() compares the whole element name, so this loop is what finds a default written with
      // a namespace prefix. It does not run when child() found one.
      for (pugi::xml_node c = k.first_child(); c && !byDefault; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c) == "default")
          byDefault = c;
      if (byDefault) {
        xml.textOf(byDefault, text);
        AttributeValue value;
        // The text has to suit the key's own type as well as the column's, and the second parse
        // leaves the value that is stored: an int key on a double column may give 2 but not 2.5.
        if (!parseAttributeValue(*type, text, value) ||
            !parseAttributeValue(columnType, text, value))
          fail(byDefault, "default '" + printable(text.substr(0, 64)) + "' of key '" +
                              printable(id) + "' is not a " + typeName(*type));
        table.find(name)->setDefault(value);
        // weights gets the default too, with its line, and not only the column.
        if (d == 1 && name == "weight")
          weights.setDefault(text, xml.lineOf(byDefault));
      }
    }
    // One id may serve a node key and an edge key (as Cytoscape writes
    // them), never two keys of one domain.
    auto [at, fresh] = keys.emplace(id, key);
    if (!fresh) {
      // emplace left the first entry in place, and it is completed here: a node key d0 and an edge
      // key d0 become one Key with both columns. A kind that is already filled means a duplicate,
      // so after a key for all no other node or edge key can use its id.
      Key &first = at->second;
      if ((key.nodeColumn != NameTable::npos && first.nodeColumn != NameTable::npos) ||
          (key.edgeColumn != NameTable::npos && first.edgeColumn != NameTable::npos))
        fail(k, "duplicate key id '" + printable(id) + "'");
      if (key.nodeColumn != NameTable::npos)
        first.nodeColumn = key.nodeColumn;
      if (key.edgeColumn != NameTable::npos)
        first.edgeColumn = key.edgeColumn;
    }
  }
}

// Used in both passes: isNode picks which column of the key applies and index is the row to fill.
// readKeys must have run.
void GraphmlParser::readData(const pugi::xml_node &element, bool isNode, std::size_t index,
                             AttributeTable &table) {
  for (pugi::xml_node d = element.first_child(); d; d = d.next_sibling()) {
    if (d.type() != pugi::node_element || localName(d) != "data")
      continue;
    std::string_view keyId = d.attribute("key").value();
    auto found = keys.find(std::string(keyId));
    std::size_t column = found == keys.end() ? NameTable::npos
                         : isNode            ? found->second.nodeColumn
                                             : found->second.edgeColumn;
    // npos has two causes: the id is unknown, which is noted once, or the key belongs to the other
    // kind only, which is passed over without a note.
    if (column == NameTable::npos) {
      if (!notedUndeclared && found == keys.end())
        note(d, "data of the undeclared key '" + printable(keyId) + "' is not kept");
      notedUndeclared = notedUndeclared || found == keys.end();
      continue;
    }
    AttributeColumn &c = table.at(column);
    // Tested before parse, so that the first value stays.
    if (c.has(index)) {
      if (!notedRepeat)
        note(d, "an element gives key '" + printable(keyId) + "' twice; the first is kept");
      notedRepeat = true;
      continue;
    }
    xml.textOf(d, text);
    if (!c.parse(index, text))
      fail(d, std::string("value '") + printable(text.substr(0, 64)) + "' of the " +
                  (isNode ? "node" : "edge") + " attribute '" + printable(c.name()) +
                  "' is not a " + typeName(c.type()));
    // isNode is needed in the test because node and edge columns are numbered separately and a
    // node column may have the same number.
    if (!isNode && column == weightColumn)
      weights.add(index, text, xml.lineOf(d));
  }
}

LoadedGraph GraphmlParser::parse() {
  pugi::xml_node root = xml.root();
  if (localName(root) != "graphml")
    fail(root,
         "not GraphML: the root element is <" + std::string(root.name()) + ">, not <graphml>");
  xml.checkDepth(root);

  pugi::xml_node graph;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || localName(child) != "graph")
      continue;
    if (!graph)
      graph = child;
    else
      note(child, "only the first graph of the file is read");
  }
  if (!graph)
    fail(root, "no <graph> element in <graphml>");

  LoadedGraph result;
  // Takes the root, not the graph, since that is where the key elements stand.
  readKeys(root, result);
  result.directed = std::strcmp(graph.attribute("edgedefault").value(), "directed") == 0;
  NameTable ids;
  NodeNaming naming;
  std::vector<std::ptrdiff_t> declaredAt; // offsets: lines are counted only for a message
  bool notedNested = false, notedHyperedge = false;
  for (pugi::xml_node n = graph.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element)
      continue;
    std::string_view kind = localName(n);
    if (kind == "hyperedge" && !notedHyperedge) {
      notedHyperedge = true;
      note(n, "hyperedges are not read");
    }
    if (kind != "node")
      continue;
    std::string_view id = attribute(n, "id", "node");
    // insert numbers new ids from 0, and declaredAt gets one entry for each, so that index fits
    // the vector, the rows of the node table and the naming below.
    auto [index, inserted] = ids.insert(id);
    if (!inserted)
      fail(n, "duplicate node id '" + printable(id) + "' (first declared on line " +
                  std::to_string(xml.lineAt(declaredAt[index])) + ")");
    if (index >= limits::maxNodes)
      fail(n, "more than " + std::to_string(limits::maxNodes) + " nodes");
    declaredAt.push_back(n.offset_debug());
    readData(n, true, index, result.attributes.nodes);
    // The loop condition ends the search for good once the note is given; later nodes are not
    // scanned.
    for (pugi::xml_node inner = n.first_child(); inner && !notedNested;
         inner = inner.next_sibling())
      if (inner.type() == pugi::node_element && localName(inner) == "graph") {
        notedNested = true;
        note(inner, "nested graphs are not read");
      }
  }

  // Names: igraph's "name", else "label", else the id (NodeNaming.h).
  std::vector<std::string> preferred(ids.size());
  // name goes before label, and label fills only what is still empty: a node with an empty name
  // and the label x is called x. The inner loop visits the values a column holds, and indexAt
  // tells which node each belongs to.
  for (std::size_t column : {nameColumn, labelColumn}) {
    if (column == NameTable::npos)
      continue;
    const AttributeColumn &c = result.attributes.nodes.columns()[column];
    for (std::size_t k = 0; k < c.size(); ++k) {
      std::string &name = preferred[c.indexAt(k)];
      // A name column need not be a string; a number is written out as text.
      if (name.empty())
        appendXsdValue(name, c.type(), c.valueAt(k));
    }
  }
  // The length is tested here because these names come from data elements, which attribute() does
  // not check. naming refers to the strings in preferred, so that vector must not change until
  // nameNodes has returned.
  for (unsigned int i = 0; i < ids.size(); ++i) {
    if (preferred[i].size() > limits::maxNameBytes)
      throw InputError(file, xml.lineAt(declaredAt[i]),
                       "node name is longer than " + std::to_string(limits::maxNameBytes) +
                           " bytes");
    naming.preferred.push_back(preferred[i]);
    naming.ids.push_back(ids.name(i));
  }
  naming.lineOf = [&](std::size_t i) { return xml.lineAt(declaredAt[i]); };
  nameNodes(result.names, naming, file, notes);

  // A second walk over the same children, so that an edge may stand before its nodes. edges is the
  // number of the current edge, which readData uses as its row.
  std::size_t edges = 0;
  for (pugi::xml_node e = graph.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element || localName(e) != "edge")
      continue;
    unsigned int ends[2];
    const char *which[2] = {"source", "target"};
    for (int k = 0; k < 2; ++k) {
      std::string_view id = attribute(e, which[k], "edge");
      ends[k] = ids.find(id);
      if (ends[k] == NameTable::npos)
        fail(e, std::string("edge ") + which[k] + " '" + printable(id) +
                    "' is not the id of a node of the graph");
    }
    // Tested before the edge is kept, so maxEdges edges pass and the next one fails.
    if (edges >= limits::maxEdges)
      fail(e, "more than " + std::to_string(limits::maxEdges) + " edges");
    result.keepEdge(ends[0], ends[1]);
    readData(e, false, edges, result.attributes.edges);
    ++edges;
  }
  // The kept edges enter the graph together, and the weights, numbered in the same order, are
  // stored after them.
  result.addKeptEdges();
  weights.store(result);
  return result;
}

} // namespace

LoadedGraph readGraphml(std::string_view content, const std::string &file, NoteSink notes,
                        const ReadOptions &options) {
  return GraphmlParser(content, file, std::move(notes), options).parse();
}

} // namespace vmr::graphio
