/*
 * Builds a graph from arrays of node indices in two passes: the first checks the counts, each
 * edge's ends and its weight, the second creates nodes, edges and weights. Input that fails a
 * check therefore throws before any graph is built.
 */
#include "graphio/graph/IndexedGraph.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vmr::graphio {

namespace {

void checkIndex(std::int64_t index, std::uint64_t nodeCount, std::size_t edge) {
  // The sign is tested before the cast, which would turn a negative index into a huge unsigned
  // one.
  if (index < 0 || static_cast<std::uint64_t>(index) >= nodeCount)
    throw std::invalid_argument("edge " + std::to_string(edge) + " names node " +
                                std::to_string(index) + ", outside 0.." +
                                std::to_string(nodeCount) + "-1");
}

} // namespace

LoadedGraph buildIndexedGraph(const IndexedEdges &in) {
  if (in.nodeCount > limits::maxNodes)
    throw std::invalid_argument("more than " + std::to_string(limits::maxNodes) + " nodes");
  if (in.edgeCount > limits::maxEdges)
    throw std::invalid_argument("more than " + std::to_string(limits::maxEdges) + " edges");
  for (std::size_t k = 0; k < in.edgeCount; ++k) {
    checkIndex(in.sources[k], in.nodeCount, k);
    checkIndex(in.targets[k], in.nodeCount, k);
    // Written as a negated condition so that NaN is refused along with infinities and negative
    // weights.
    if (in.weights != nullptr && !(std::isfinite(in.weights[k]) && in.weights[k] >= 0))
      throw std::invalid_argument("edge " + std::to_string(k) + " has the weight " +
                                  std::to_string(in.weights[k]) + ", not a finite number >= 0");
  }

  LoadedGraph loaded;
  loaded.directed = in.directed;
  std::string name;
  // Ascending order matters: the edges below use the caller's indices directly as node indices.
  for (std::uint64_t i = 0; i < in.nodeCount; ++i) {
    name = std::to_string(i);
    loaded.names.insert(name);
  }
  for (std::size_t k = 0; k < in.edgeCount; ++k)
    loaded.keepEdge(static_cast<unsigned int>(in.sources[k]),
                    static_cast<unsigned int>(in.targets[k]));
  // Must be read before the edges are added: edge k is then taken to have id firstEdge + k, so
  // with a bound of 0 the third weight goes to edge 2.
  const unsigned int firstEdge = loaded.graph->edgeIdBound();
  loaded.addKeptEdges();
  if (in.weights != nullptr) {
    loaded.weights = std::make_unique<vmr::DoubleProperty>(loaded.graph.get(), "weight");
    for (std::size_t k = 0; k < in.edgeCount; ++k)
      loaded.weights->setEdgeValue(vmr::edge(firstEdge + static_cast<unsigned int>(k)),
                                   in.weights[k]);
  }
  return loaded;
}

} // namespace vmr::graphio
