// LoadedGraph: what a reader makes of a graph file — the host graph, the name
// of every node as the file spells it, whether the file calls the graph
// directed, the node and edge attributes it carries, and, when the caller
// asked for them, the edge weights.
//
// Node i of names (0, 1, 2, ... in order of first appearance) is the i-th
// node created in graph; nodeAt() and indexOf() translate between the two, so
// nothing here assumes anything about the ids the graph hands out. Readers
// build the graph in bulk: the nodes of the names read so far with
// createNodes(), the edges kept by name index and added in one call.
#ifndef VEMORA_GRAPHIO_LOADEDGRAPH_H
#define VEMORA_GRAPHIO_LOADEDGRAPH_H

#include "graphio/ReadOptions.h"
#include "graphio/graph/Attributes.h"
#include "graphio/graph/LineCounts.h"
#include "graphio/graph/NameTable.h"

#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vmr::graphio {

class LoadedGraph {
public:
  LoadedGraph() : graph(vmr::newGraph()) {}

  // Creates, with one bulk addition, a node for every name inserted since
  // the last call, in the names' order.
  void createNodes() {
    const unsigned int count = names.size() - created;
    if (count == 0)
      return;
    const std::vector<vmr::node> added = graph->addNodes(count);
    bool next = identity;
    for (unsigned int i = 0; i < count && next; ++i)
      next = added[i].id == created + i;
    if (next) {
      created += count;
      return;
    }
    keepNodeTables();
    unsigned int highest = 0;
    for (vmr::node n : added)
      highest = std::max(highest, n.id);
    if (highest >= indexById.size())
      indexById.resize(static_cast<std::size_t>(highest) + 1, NameTable::npos);
    for (vmr::node n : added) {
      indexById[n.id] = created++;
      nodes.push_back(n);
    }
  }

  // Keeps an edge between the nodes of two name indices for addEdges(); the
  // nodes need not exist yet.
  void keepEdge(unsigned int sourceIndex, unsigned int targetIndex) {
    keptEdges.emplace_back(vmr::node(sourceIndex), vmr::node(targetIndex));
  }
  // Room for count more kept edges at the end, for a reader that fills them
  // on several threads: each pair is to be set to the nodes of the two name
  // indices, vmr::node(sourceIndex) and vmr::node(targetIndex).
  std::pair<vmr::node, vmr::node> *keepEdges(std::size_t count) {
    const std::size_t at = keptEdges.size();
    keptEdges.resize(at + count);
    return keptEdges.data() + at;
  }
  // Room for about count kept edges in all, for a reader that knows as
  // much from its input's size: the vector then never grows by copying.
  void expectEdges(std::size_t count) { keptEdges.reserve(count); }
  // Creates the nodes still missing, then every kept edge in the order kept,
  // with one bulk addition (the most compact graph: each adjacency sized
  // once, the kept pairs becoming the graph's table of edge ends). The k-th
  // edge kept has the id graph->edgeIdBound() + k, taken before the call.
  void addKeptEdges() {
    createNodes();
    if (!identity)
      for (auto &[source, target] : keptEdges) {
        source = nodes[source.id];
        target = nodes[target.id];
      }
    graph->addEdges(std::move(keptEdges));
    keptEdges = {};
  }

  unsigned int nodeCount() const { return created; }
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
  // How an edge list was read: its delimiter ("tab", "comma" or "space")
  // and whether its first data line was a header; "" and false for the
  // other formats.
  std::string delimiter;
  bool headerLine = false;
  // How each line was taken, for the formats read line by line.
  LineCounts lines;

private:
  // The tables of nodeAt() and indexOf(), kept only once the graph has
  // handed out an id that is not the next index (never for a fresh graph):
  // 8 bytes per node saved otherwise.
  void keepNodeTables() {
    if (!identity)
      return;
    nodes.reserve(created);
    indexById.reserve(created);
    for (unsigned int i = 0; i < created; ++i) {
      nodes.push_back(vmr::node(i));
      indexById.push_back(i);
    }
    identity = false;
  }

  unsigned int created = 0; // nodes created, one per name of names[0 .. created)
  std::vector<vmr::node> nodes;
  std::vector<std::pair<vmr::node, vmr::node>> keptEdges; // by name index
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
static_assert(ReadOptions{}.declaredNodesWithoutBytes == pajekVerticesWithoutBytes);
// The nodes a size header of a file of that many bytes may declare.
inline unsigned long long declaredNodesBound(std::size_t bytes, const ReadOptions &options) {
  return options.declaredNodesWithoutBytes +
         static_cast<unsigned long long>(pajekVerticesPerByte) * bytes;
}
// Nesting of DOT subgraphs, the graph itself counted as 1.
constexpr unsigned int maxDotDepth = 64;
// Edges a DOT file may make: this many plus 4 per byte of the file, since
// an edge between two subgraphs joins every node of one to every node of
// the other.
constexpr unsigned int dotEdgesWithoutBytes = 1u << 20;
constexpr unsigned int dotEdgesPerByte = 4;
// Node ids run below UINT_MAX, the invalid id; edges likewise.
constexpr unsigned int maxNodes = 0xFFFFFFFEu;
constexpr unsigned int maxEdges = 0xFFFFFFFEu;
} // namespace limits

} // namespace vmr::graphio

#endif
