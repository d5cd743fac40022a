// The random graph models of the benchmark, each a function of its
// parameters and a seeded SplitMix, so that a graph is fixed by its command
// line. Every model returns a simple graph (no self-loop, no repeated pair);
// the caller scrambles and writes it (EdgeList.h).
//
// - planted: a planted partition. Nodes form consecutive groups of
//   communitySize (the last one smaller when it does not divide); each edge
//   picks a uniform first end, then with probability 1 - mixing a second end
//   in the same group, otherwise anywhere. Repeated pairs are redrawn until
//   exactly `edges` distinct pairs exist. Degrees are close to Poisson with
//   mean 2 edges / nodes. mixing = 1 gives the uniform G(n, m) graph.
// - preferential: Barabasi-Albert growth. A clique of attach + 1 nodes,
//   then each new node links to attach distinct earlier nodes chosen with
//   probability proportional to their degree, so the oldest nodes become
//   hubs (largest degree about attach * sqrt(nodes)).
// - lfrLike: after Lancichinetti, Fortunato and Radicchi. Degrees follow a
//   power law (exponent degreeExponent, largest maxDegree, smallest chosen so
//   that the mean is nearest avgDegree), community sizes another (exponent
//   communityExponent, within [minCommunity, maxCommunity]); each node sends
//   about 1 - mixing of its stubs into its community and the rest outside,
//   both paired at random (configuration model). Self-loops, repeated pairs
//   and outside stubs that land in their own community are dropped, so the
//   graph has somewhat fewer edges than the degrees promise.
// - star: node 0 joined to nodes 1..leaves. path: nodes 0..nodes-1 in a row.
#ifndef VEMORA_BENCH_MODELS_H
#define VEMORA_BENCH_MODELS_H

#include "bench/generators/EdgeList.h"
#include "bench/generators/SplitMix.h"

#include <cstdint>

namespace graphgen {

struct PlantedParameters {
  std::uint32_t nodes = 0;
  std::uint64_t edges = 0;
  std::uint32_t communitySize = 100;
  double mixing = 0.2;
};
EdgeList planted(const PlantedParameters &p, SplitMix &random);

EdgeList preferential(std::uint32_t nodes, std::uint32_t attach, SplitMix &random);

struct LfrParameters {
  std::uint32_t nodes = 0;
  double avgDegree = 20;
  std::uint32_t maxDegree = 100;
  double degreeExponent = 2;
  std::uint32_t minCommunity = 20;
  std::uint32_t maxCommunity = 100;
  double communityExponent = 1;
  double mixing = 0.3;
};
EdgeList lfrLike(const LfrParameters &p, SplitMix &random);

EdgeList star(std::uint32_t leaves);
EdgeList path(std::uint32_t nodes);

} // namespace graphgen

#endif
