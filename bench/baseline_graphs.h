// The graphs of the microbenchmarks, built in memory from the generators'
// models with fixed seeds: the same edges as the baseline's arrays and as
// our host graph (nodes 0..n-1 added first, edges in list order), so both
// see every node's neighbours in the same order.
//
// planted(n): the planted-partition model with communities of 100 and
// mixing 0.2, 10 n edges (20 neighbour entries per node), as the benchmark
// graph of 10^6 nodes and 10^7 edges at other sizes.
#ifndef VEMORA_BENCH_BASELINE_GRAPHS_H
#define VEMORA_BENCH_BASELINE_GRAPHS_H

#include "bench/baseline.h"

#include "bench/generators/EdgeList.h"
#include "bench/generators/Models.h"
#include "bench/generators/SplitMix.h"

#include <vemora/Graph.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace baseline {

inline Edges plantedEdges(std::uint32_t nodes) {
  graphgen::SplitMix random(nodes);
  graphgen::PlantedParameters p;
  p.nodes = nodes;
  p.edges = 10 * std::uint64_t(nodes);
  graphgen::EdgeList list = graphgen::planted(p, random);
  list.scramble(random);
  Edges edges;
  edges.reserve(list.size());
  list.forEach([&](std::uint32_t u, std::uint32_t v) { edges.emplace_back(u, v); });
  return edges;
}

// Built as the readers build it: the nodes, then all edges in one call.
inline std::unique_ptr<vmr::Graph> hostGraph(std::uint32_t nodes, const Edges &edges) {
  std::unique_ptr<vmr::Graph> graph(vmr::newGraph());
  graph->addNodes(nodes);
  std::vector<std::pair<vmr::node, vmr::node>> ends;
  ends.reserve(edges.size());
  for (const auto &e : edges)
    ends.emplace_back(vmr::node(e.first), vmr::node(e.second));
  graph->addEdges(std::move(ends));
  return graph;
}

} // namespace baseline

#endif
