// LoadedGraph: what a reader makes of a graph file — the host graph, the name
// of every node as the file spells it, whether the file calls the graph
// directed, the node and edge attributes it carries, and, when the caller
// asked for them, the edge weights.
//
// Node i of names (0, 1, 2, ... in order of first appearance) is the i-th
// node created in graph; nodeAt() and indexOf() translate between the two, so
// nothing here assumes anything about the ids the graph hands out.
#ifndef VEMORA_GRAPHIO_LOADEDGRAPH_H
#define VEMORA_GRAPHIO_LOADEDGRAPH_H

#include "Attributes.h"
#include "NameTable.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <memory>
#include <string_view>
#include <vector>

namespace vmr::graphio {

class LoadedGraph {
public:
  LoadedGraph() : graph(vmr::newGraph()) {}

  // Creates the node for the name just inserted at index names.size() - 1.
  void createNode() {
    vmr::node n = graph->addNode();
    if (n.id >= indexById.size())
      indexById.resize(static_cast<std::size_t>(n.id) + 1, NameTable::npos);
    indexById[n.id] = static_cast<unsigned int>(nodes.size());
    identity = identity && n.id == nodes.size();
    nodes.push_back(n);
  }

  unsigned int nodeCount() const { return static_cast<unsigned int>(nodes.size()); }
  // While the graph hands out ids 0, 1, 2, ... (as a fresh graph does), the
  // node of an index and the index of a node are known without the memory
  // access a reader (or a walk over the edges) would pay for on every edge
  // end.
  vmr::node nodeAt(unsigned int index) const { return identity ? vmr::node(index) : nodes[index]; }
  unsigned int indexOf(vmr::node n) const { return identity ? n.id : indexById[n.id]; }
  std::string_view name(unsigned int index) const { return names.name(index); }

  std::unique_ptr<vmr::Graph> graph;
  NameTable names;
  bool directed = false;
  // Node columns indexed like names, edge columns by creation order.
  Attributes attributes;
  // The edge property "weight", only when weights were asked for
  // (ReadOptions::weights); declared after graph so that it goes first.
  std::unique_ptr<vmr::DoubleProperty> weights;

private:
  std::vector<vmr::node> nodes;
  std::vector<unsigned int> indexById;
  bool identity = true;
};

// Bounds every reader enforces, so that no input can make the program
// allocate without limit or recurse without end.
namespace limits {
// A node name (edge-list token, GML id or label, GraphML, GEXF or Pajek id
// or label), in bytes.
constexpr std::size_t maxNameBytes = std::size_t(64) << 10;
// An edge-list line, in bytes, its line end excluded.
constexpr std::size_t maxLineBytes = std::size_t(4) << 20;
// Nesting of GML lists, the outermost counted as 1.
constexpr unsigned int maxGmlDepth = 64;
// Nesting of XML elements in a GraphML file, the root counted as 1.
constexpr unsigned int maxXmlDepth = 256;
// Vertices a Pajek "*Vertices N" line may declare: N is at most this many
// plus 16 per byte of the file, so that a short file cannot make the program
// create billions of nodes (a file that names its vertices, or joins them by
// edges, spends bytes on each).
constexpr unsigned int pajekVerticesWithoutBytes = 1u << 20;
constexpr unsigned int pajekVerticesPerByte = 16;
// Node ids run below UINT_MAX, the invalid id; edges likewise.
constexpr unsigned int maxNodes = 0xFFFFFFFEu;
constexpr unsigned int maxEdges = 0xFFFFFFFEu;
} // namespace limits

} // namespace vmr::graphio

#endif
