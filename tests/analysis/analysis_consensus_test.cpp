// The consensus of several partitions (analysis/partition/Consensus.h) on
// small cases whose answer is known, and the consensus of runs of "Parallel
// Label Propagation" (analysis/measure/ConsensusRun.h) against a planted
// partition and across thread counts.
#include "analysis/measure/ConsensusRun.h"
#include "analysis/measure/PluginCatalog.h"
#include "analysis/partition/Consensus.h"
#include "analysis/partition/PartitionComparison.h"
#include "graphio/graph/IndexedGraph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using vmr::analysis::Membership;

namespace {

vmr::graphio::LoadedGraph graphOf(unsigned int n,
                                  const std::vector<std::pair<std::int64_t, std::int64_t>> &pairs) {
  std::vector<std::int64_t> sources, targets;
  for (const auto &[a, b] : pairs) {
    sources.push_back(a);
    targets.push_back(b);
  }
  vmr::graphio::IndexedEdges edges;
  edges.nodeCount = n;
  edges.edgeCount = pairs.size();
  edges.sources = sources.data();
  edges.targets = targets.data();
  return vmr::graphio::buildIndexedGraph(edges);
}

TEST(Consensus, StabilityIsTheShareOfRunsWithTheMajorityOfItsCommunity) {
  // Consensus {0,1,2} {3,4}; node 2 strays to the other side in one run of
  // four, node 4 is alone in two.
  const Membership consensus = {0, 0, 0, 1, 1};
  const std::vector<Membership> runs = {
      {5, 5, 5, 7, 7}, {1, 1, 2, 2, 2}, {0, 0, 0, 1, 2}, {3, 3, 3, 4, 9}};
  const std::vector<double> s = vmr::analysis::stability(consensus, runs);
  EXPECT_EQ(s, (std::vector<double>{1, 1, 0.75, 1, 0.5}));
  EXPECT_FALSE(vmr::analysis::agreed(runs));
  EXPECT_TRUE(vmr::analysis::agreed({{4, 4, 2}, {0, 0, 1}, {1, 1, 0}}));
  EXPECT_DOUBLE_EQ(vmr::analysis::meanPairwiseNmi({{0, 0, 1}, {1, 1, 0}}), 1);
  EXPECT_DOUBLE_EQ(vmr::analysis::meanNmiTo(consensus, {consensus, consensus}), 1);
  const double half = vmr::analysis::comparePartitions(consensus, runs[1]).nmi;
  EXPECT_DOUBLE_EQ(vmr::analysis::meanNmiTo(consensus, {consensus, runs[1]}), (1 + half) / 2);
}

// A node the runs put with either side ends alone in the consensus, where
// "with its community's majority" holds in every run: its stability is the
// share of runs that left it alone, so it is low, while a node alone in
// every run (node 5, isolated) stays at 1.
TEST(Consensus, ANodeAloneInTheConsensusIsStableOnlyAsFarAsTheRunsLeftItAlone) {
  const Membership consensus = {0, 0, 1, 2, 2, 3};
  const std::vector<Membership> runs = {
      {0, 0, 0, 1, 1, 2}, {0, 0, 1, 1, 1, 2}, {0, 0, 0, 1, 1, 2}, {0, 0, 2, 1, 1, 3}};
  EXPECT_EQ(vmr::analysis::stability(consensus, runs), (std::vector<double>{1, 1, 0.25, 1, 1, 1}));
}

TEST(Consensus, TheCoAssignmentGraphWeighsEachPairOnceAndCutsNoNodeOff) {
  // A path 0-1-2-3 with a repeated edge and a loop.
  const vmr::graphio::LoadedGraph g = graphOf(4, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 3}});
  const std::vector<Membership> runs = {{0, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 1, 2}};
  const vmr::analysis::WeightedEdges edges = vmr::analysis::coAssignment(g, runs);
  // {0,1}: 3/4; {1,2}: 2/4; {2,3}: 1/4, kept as node 3's heaviest.
  EXPECT_EQ(edges.sources, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(edges.targets, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(edges.weights, (std::vector<double>{0.75, 0.5, 0.25}));
  // Never together: the edge goes.
  const vmr::analysis::WeightedEdges apart = vmr::analysis::coAssignment(g, {{0, 0, 1, 2}});
  EXPECT_EQ(apart.weights, (std::vector<double>{1}));
}

// Blocks of nodes, dense inside (per mille of pairs), sparse between, and
// the blocks.
struct Planted {
  vmr::graphio::LoadedGraph graph;
  Membership truth;
};

Planted planted(unsigned int seed, unsigned int n = 240, unsigned int block = 30,
                unsigned int inside = 200, unsigned int between = 12) {
  std::mt19937 random(seed);
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  for (unsigned int a = 0; a < n; ++a)
    for (unsigned int b = a + 1; b < n; ++b)
      if (random() % 1000 < (a / block == b / block ? inside : between))
        pairs.emplace_back(a, b);
  Membership truth(n);
  for (unsigned int v = 0; v < n; ++v)
    truth[v] = v / block;
  return {graphOf(n, pairs), truth};
}

vmr::analysis::MeasureRequest request(unsigned int seed) {
  vmr::analysis::MeasureRequest r;
  r.measure = "Parallel Label Propagation";
  r.seed = seed;
  return r;
}

class ConsensusRuns : public testing::Test {
protected:
  void SetUp() override {
    static const bool loaded = [] {
      vmr::analysis::loadPlugins({VEMORA_PLUGIN_BUILD_DIR}, [](const std::string &) {});
      return true;
    }();
    (void)loaded;
  }
};

TEST_F(ConsensusRuns, TwentyRunsComeCloserToAPlantedPartitionThanTheMeanRun) {
  for (unsigned int seed : {1u, 2u, 3u}) {
    const Planted p = planted(seed);
    const vmr::analysis::ConsensusOutcome c =
        vmr::analysis::runConsensus(request(seed), p.graph, 20);
    ASSERT_EQ(c.runs.size(), 20u);
    double single = 0;
    for (const Membership &run : c.runs)
      single += vmr::analysis::comparePartitions(run, p.truth).nmi;
    single /= 20;
    const double together = vmr::analysis::comparePartitions(c.communities, p.truth).nmi;
    EXPECT_GE(together, single) << "seed " << seed;
    for (double s : c.stability) {
      EXPECT_GE(s, 0);
      EXPECT_LE(s, 1);
    }
  }
}

// Large enough (about 50000 edges) for the measure to use several threads.
TEST_F(ConsensusRuns, TheConsensusIsTheSameForEveryThreadCountAndOptions) {
  const Planted p = planted(4, 5000, 100, 150, 1);
  auto run = [&](unsigned int threads) {
    vmr::analysis::MeasureRequest r = request(9);
    r.threads = threads;
    r.parameters.push_back({"variant", std::string("retention")});
    r.parameters.push_back({"max_passes", 3LL});
    return vmr::analysis::runConsensus(r, p.graph, 5);
  };
  const vmr::analysis::ConsensusOutcome one = run(1);
  for (unsigned int threads : {2u, 3u, 8u}) {
    const vmr::analysis::ConsensusOutcome other = run(threads);
    EXPECT_EQ(other.communities, one.communities) << threads << " threads";
    EXPECT_EQ(other.stability, one.stability) << threads << " threads";
    EXPECT_EQ(other.runs, one.runs) << threads << " threads";
  }
  // Run 0 is the single run of the seed.
  EXPECT_EQ(vmr::analysis::derivedSeed(9, 0), 9u);
  EXPECT_NE(vmr::analysis::derivedSeed(9, 1), vmr::analysis::derivedSeed(9, 2));
}

} // namespace
