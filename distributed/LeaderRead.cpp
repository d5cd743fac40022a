/*
 * Reads the whole graph on rank 0 and hands each process its range of nodes. The leader loads the
 * file and builds the snapshot, and all processes settle on success before anything is sent. Sizes
 * and delimiter are then broadcast, and the names, offsets, neighbours and weights follow as
 * separate messages to one rank after another.
 */
#include "distributed/LeaderRead.h"

#include "distributed/JobFailure.h"
#include "distributed/NodeRanges.h"
#include "graphio/GraphFile.h"
#include "metric/plp/AdjacencySnapshot.h"

#include <memory>
#include <optional>

namespace vmr::distributed {

namespace {

template <class T> std::string bytesOf(const T *data, std::size_t count) {
  return std::string(reinterpret_cast<const char *>(data), count * sizeof(T));
}
// The count comes from the message length, so T must be the type the sender packed; an empty
// message, as for the weights of an unweighted graph, gives an empty vector.
template <class T> std::vector<T> valuesOf(const std::string &bytes) {
  std::vector<T> values(bytes.size() / sizeof(T));
  if (!bytes.empty())
    std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

// Process r's part of the snapshot, the names of its nodes included.
GraphPart partOf(const graphio::LoadedGraph &graph, const plp::AdjacencySnapshot &snapshot,
                 const NodeRanges &ranges, int r) {
  GraphPart part;
  part.first = ranges.first(r);
  part.count = ranges.count(r);
  part.weighted = snapshot.weighted();
  const std::uint64_t base = snapshot.begin(part.first);
  part.offsets.reserve(std::size_t(part.count) + 1);
  // One offset more than nodes, so that the last node's entries have an end. Offsets are made
  // relative to the part: snapshot begins 10, 13, 17 become 0, 3, 7.
  for (std::uint32_t i = 0; i <= part.count; ++i)
    part.offsets.push_back(snapshot.begin(part.first + i) - base);
  const std::uint64_t stop = part.offsets.back() + base;
  for (std::uint64_t k = base; k < stop; ++k) {
    part.neighbours.push_back(snapshot.neighbour(k));
    if (part.weighted)
      part.weights.push_back(snapshot.weight(k));
  }
  for (std::uint32_t i = 0; i < part.count; ++i)
    part.names.add(graph.name(part.first + i));
  return part;
}

} // namespace

GraphPart readOnLeader(Communicator &world, const ReadRequest &request) {
  Verdict verdict;
  std::optional<graphio::LoadedGraph> graph;
  std::unique_ptr<plp::AdjacencySnapshot> snapshot;
  if (world.leader()) {
    try {
      graph.emplace(graphio::readGraphFile(request.path, request.format, request.options,
                                           request.notes, nullptr));
      snapshot = std::make_unique<plp::AdjacencySnapshot>(*graph->graph, graph->weights.get(),
                                                          request.threads);
    } catch (...) {
      verdict.capture();
    }
  }
  // Must come before the broadcasts: if the leader's read failed, the others leave here with the
  // same error instead of waiting for sizes.
  verdict.settle(world);

  struct Sizes {
    std::uint64_t nodes, edges;
    bool weighted, header;
  } sizes{0, 0, false, false};
  std::string delimiter;
  if (world.leader()) {
    sizes = {graph->nodeCount(), graph->graph->numberOfEdges(), snapshot->weighted(),
             graph->headerLine};
    delimiter = graph->delimiter;
  }
  world.broadcast(sizes, 0);
  world.broadcast(delimiter, 0);
  // Each process derives the same ranges from the node count and the number of processes, so first
  // and count need not be sent.
  const NodeRanges ranges(sizes.nodes, world.size());

  GraphPart mine;
  if (world.leader()) {
    // Parts are built and sent one at a time, so the leader holds one copy beside the full graph.
    // The four sends must keep the order of the receives below, as nothing in a message tells
    // which array it is.
    for (int r = 1; r < world.size(); ++r) {
      GraphPart part = partOf(*graph, *snapshot, ranges, r);
      world.send(part.names.encoded(), r);
      world.send(bytesOf(part.offsets.data(), part.offsets.size()), r);
      world.send(bytesOf(part.neighbours.data(), part.neighbours.size()), r);
      world.send(bytesOf(part.weights.data(), part.weights.size()), r);
    }
    mine = partOf(*graph, *snapshot, ranges, 0);
  } else {
    mine.first = ranges.first(world.rank());
    mine.count = ranges.count(world.rank());
    mine.names = NameList::decode(world.receive(0), mine.count);
    mine.offsets = valuesOf<std::uint64_t>(world.receive(0));
    mine.neighbours = valuesOf<std::uint32_t>(world.receive(0));
    mine.weights = valuesOf<double>(world.receive(0));
  }
  mine.nodes = sizes.nodes;
  mine.edges = sizes.edges;
  mine.weighted = sizes.weighted;
  mine.headerLine = sizes.header;
  mine.delimiter = delimiter;
  return mine;
}

} // namespace vmr::distributed
