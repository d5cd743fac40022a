/*
 * Turns GraphML text into a LoadedGraph by loading it whole into a pugixml tree and walking that
 * tree. GraphmlParser serves one call: parse checks the root and the nesting depth, picks the
 * first graph element, then goes over its children twice, first to create nodes and then to add
 * edges. The second pass can therefore look up both ends of an edge in a complete name table.
 * Problems that stop the read are thrown as InputError with a line worked out from a byte offset,
 * while some skipped content gives a note instead.
 */
#include "GraphmlReader.h"

#include "Errors.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vmr::graphio {

namespace {

// The local part of an element name: "y:ShapeNode" gives "ShapeNode".
std::string_view localName(const pugi::xml_node &n) {
  std::string_view name = n.name();
  std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Holds a view of content and a reference to file, so both must outlive the parser; readGraphml
// meets this by parsing with a temporary before it returns.
class GraphmlParser {
public:
  GraphmlParser(std::string_view content, const std::string &file, NoteSink notes)
      : content(content), file(file), notes(std::move(notes)) {}

  LoadedGraph parse();

private:
  std::size_t lineAt(std::ptrdiff_t offset) const {
    if (offset < 0)
      return 0;
    std::size_t end = std::min(static_cast<std::size_t>(offset), content.size());
    return 1 + static_cast<std::size_t>(std::count(content.begin(), content.begin() + end, '\n'));
  }
  std::size_t lineOf(const pugi::xml_node &n) const { return lineAt(n.offset_debug()); }
  [[noreturn]] void fail(const pugi::xml_node &n, const std::string &reason) const {
    throw InputError(file, lineOf(n), reason);
  }
  void note(const pugi::xml_node &n, const std::string &text) const {
    if (notes)
      notes(location(file, lineOf(n)) + "note: " + text);
  }
  void checkDepth(const pugi::xml_node &root) const;
  std::string_view attribute(const pugi::xml_node &n, const char *name, const char *what) const;

  std::string_view content;
  const std::string &file;
  NoteSink notes;
};

void GraphmlParser::checkDepth(const pugi::xml_node &root) const {
  // Walks the tree without recursion: down to the first child, else to the
  // next sibling of the nearest ancestor that has one.
  unsigned int depth = 1;
  // depth is the level of n, with the root at 1, so graphml, graph and node count 1, 2 and 3. A
  // step to a sibling leaves it alone and a climb to a parent takes one off.
  pugi::xml_node n = root;
  for (;;) {
    pugi::xml_node child = n.first_child();
    if (child) {
      n = child;
      if (++depth > limits::maxXmlDepth)
        fail(n, "elements nested more than " + std::to_string(limits::maxXmlDepth) + " deep");
      continue;
    }
    while (n != root && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == root)
      return;
    n = n.next_sibling();
  }
}

// The view returned points into the pugixml document, so it is good only while parse still holds
// doc.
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

LoadedGraph GraphmlParser::parse() {
  pugi::xml_document doc;
  // No parse_doctype: a DTD is stepped over, never processed.
  pugi::xml_parse_result parsed =
      doc.load_buffer(content.data(), content.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed)
    throw InputError(file,
                     parsed.status == pugi::status_no_document_element ? 0 : lineAt(parsed.offset),
                     std::string("not well-formed XML: ") + parsed.description());
  pugi::xml_node root = doc.document_element();
  if (!root)
    throw InputError(file, 0, "no XML element in the file");
  if (localName(root) != "graphml")
    fail(root,
         "not GraphML: the root element is <" + std::string(root.name()) + ">, not <graphml>");
  checkDepth(root);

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
  // pugixml gives an empty string for a missing attribute, so strcmp never gets a null pointer.
  result.directed = std::strcmp(graph.attribute("edgedefault").value(), "directed") == 0;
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
    auto [index, inserted] = result.names.insert(id);
    if (!inserted)
      fail(n, "duplicate node id '" + printable(id) + "' (first declared on line " +
                  std::to_string(lineAt(declaredAt[index])) + ")");
    if (index >= limits::maxNodes)
      fail(n, "more than " + std::to_string(limits::maxNodes) + " nodes");
    // declaredAt must gain one entry for each new name, in step with the indices names hands out,
    // or the duplicate message above would look up the wrong line.
    declaredAt.push_back(n.offset_debug());
    result.createNode();
    // Looks only at the node's direct children, and not at all once one nested graph has been
    // noted, so the note appears at most once.
    for (pugi::xml_node inner = n.first_child(); inner && !notedNested;
         inner = inner.next_sibling())
      if (inner.type() == pugi::node_element && localName(inner) == "graph") {
        notedNested = true;
        note(inner, "nested graphs are not read");
      }
  }
  unsigned int edges = 0;
  // Repeated edges are each added and a node may be joined to itself; nothing here merges or
  // refuses them.
  for (pugi::xml_node e = graph.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element || localName(e) != "edge")
      continue;
    unsigned int ends[2];
    const char *which[2] = {"source", "target"};
    for (int k = 0; k < 2; ++k) {
      std::string_view id = attribute(e, which[k], "edge");
      ends[k] = result.names.find(id);
      if (ends[k] == NameTable::npos)
        fail(e, std::string("edge ") + which[k] + " '" + printable(id) +
                    "' is not the id of a node of the graph");
    }
    if (edges >= limits::maxEdges)
      fail(e, "more than " + std::to_string(limits::maxEdges) + " edges");
    result.graph->addEdge(result.nodeAt(ends[0]), result.nodeAt(ends[1]));
    ++edges;
  }
  return result;
}

} // namespace

LoadedGraph readGraphml(std::string_view content, const std::string &file, NoteSink notes) {
  return GraphmlParser(content, file, std::move(notes)).parse();
}

} // namespace vmr::graphio
