// Partition statistics and modularity, against values worked out by hand
// from Q = sum_c (L_c/m - (D_c/2m)^2).
#include "analysis/partition/Partition.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

using clitest::edgeList;
using vmr::analysis::partitionStats;
using vmr::graphio::NodeResult;

namespace {
NodeResult communities(std::vector<double> v) {
  return NodeResult{"community", true, std::move(v)};
}
} // namespace

TEST(Partition, TwoTrianglesJoinedByOneEdge) {
  // m = 7; each triangle: L = 3, D = 7.  Q = 2 (3/7 - 1/4) = 5/14.
  auto g = edgeList("0 1\n1 2\n2 0\n3 4\n4 5\n5 3\n2 3\n");
  auto s = partitionStats(g, communities({0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(s.communities, 2u);
  EXPECT_EQ(s.largest, 3u);
  EXPECT_EQ(s.singletons, 0u);
  EXPECT_NEAR(s.modularity, 5.0 / 14, 1e-15);
  // All in one community: Q = 1 - 1 = 0.
  EXPECT_NEAR(partitionStats(g, communities({7, 7, 7, 7, 7, 7})).modularity, 0, 1e-15);
}

TEST(Partition, ASelfLoopIsOneInnerEdgeAddingTwoToTheDegree) {
  // m = 2; {a}: L = 1, D = 3; {b}: L = 0, D = 1.  Q = 1/2 - 9/16 - 1/16.
  auto g = edgeList("a a\na b\n");
  auto s = partitionStats(g, communities({0, 1}));
  EXPECT_NEAR(s.modularity, -0.125, 1e-15);
  EXPECT_EQ(s.singletons, 2u);
}

TEST(Partition, ParallelEdgesCountWithTheirMultiplicity) {
  // m = 3; {a,b}: L = 2, D = 5; {c}: L = 0, D = 1.  Q = 2/3 - 25/36 - 1/36.
  auto g = edgeList("a b\nb a\nb c\n");
  EXPECT_NEAR(partitionStats(g, communities({5, 5, -2})).modularity, 2.0 / 3 - 26.0 / 36, 1e-15);
}

TEST(Partition, CommunitiesAreToldApartByValueNotByNumberingAndNoEdgesGivesNaN) {
  auto g = edgeList("a b\nc d\n");
  auto s = partitionStats(g, communities({1e9, 1e9, -0.0, 0.0}));
  EXPECT_EQ(s.communities, 2u); // -0 and +0 are one community
  EXPECT_NEAR(s.modularity, 0.5, 1e-15);

  vmr::graphio::LoadedGraph lonely;
  lonely.names.insert("x");
  lonely.createNodes();
  auto none = partitionStats(lonely, communities({0}));
  EXPECT_TRUE(std::isnan(none.modularity));
  EXPECT_EQ(none.communities, 1u);
  EXPECT_EQ(none.singletons, 1u);
}

TEST(Partition, WeightsCountInsteadOfEdgesAndTheCountStaysBeside) {
  vmr::graphio::ReadOptions weighted;
  weighted.weights = true;
  // Two triangles of weight 1 joined by an edge of weight 8, and a self-loop
  // of weight 2 on a: m = 6 + 8 + 2 = 16; {a,b,c}: L = 3 + 2, D = 6 + 8 + 4;
  // {d,e,f}: L = 3, D = 6 + 8.  Q = 5/16 + 3/16 - (18/32)^2 - (14/32)^2.
  auto g = edgeList("a b 1\nb c 1\nc a 1\nd e 1\ne f 1\nf d 1\nc d 8\na a 2\n", nullptr, weighted);
  auto s = partitionStats(g, communities({0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(s.weighted);
  EXPECT_NEAR(s.modularity, 8.0 / 16 - (18.0 * 18 + 14.0 * 14) / (32.0 * 32), 1e-15);
  // Unweighted: m = 8; {a,b,c}: L = 4, D = 9; {d,e,f}: L = 3, D = 7.
  EXPECT_NEAR(s.unweightedModularity, 7.0 / 8 - (81.0 + 49) / 256, 1e-15);

  auto plain = partitionStats(edgeList("a b\nb c\n"), communities({0, 0, 1}));
  EXPECT_FALSE(plain.weighted);
  EXPECT_EQ(plain.modularity, plain.unweightedModularity);

  // Weights that are all 0 leave nothing to share: NaN, the count still there.
  auto zero = partitionStats(edgeList("a b 0\nb c 0\n", nullptr, weighted), communities({0, 0, 1}));
  EXPECT_TRUE(std::isnan(zero.modularity));
  EXPECT_FALSE(std::isnan(zero.unweightedModularity));
}

TEST(Partition, ManyEdgesOnEveryThreadCountGiveTheSameFigures) {
  // 8192 copies of {a,b,c} and {d,e,f} with a self-loop on a and a repeated
  // a-b, joined by c-d: per copy m = 9, L = 5 and 3, D = 11 and 7, so
  // Q = 8/9 - 8192 (121 + 49) / (2 m)^2 with m = 9 * 8192; enough edges
  // (and few enough communities) for the counts to be shared out.
  const int copies = 8192;
  std::string text;
  std::vector<double> values;
  for (int i = 0; i < copies; ++i) {
    const std::string p = std::to_string(i) + "_";
    for (const char *pair : {"a a", "a b", "b a", "b c", "c a", "d e", "e f", "f d", "c d"})
      text += p + pair[0] + " " + p + pair[2] + "\n";
  }
  auto g = edgeList(text);
  for (unsigned int i = 0; i < g.nodeCount(); ++i)
    values.push_back(2.0 * (i / 6) + (g.name(i).back() >= 'd'));
  const double m = 9.0 * copies;
  const double expected = 8.0 / 9 - copies * (121.0 + 49) / (4 * m * m);
  const int before = omp_get_max_threads();
  std::vector<double> figures;
  for (int threads : {1, 2, 4}) {
    omp_set_num_threads(threads);
    auto s = partitionStats(g, communities(values));
    EXPECT_EQ(s.communities, 2u * copies);
    EXPECT_EQ(s.largest, 3u);
    EXPECT_NEAR(s.modularity, expected, 1e-12) << threads << " threads";
    figures.push_back(s.modularity);
  }
  omp_set_num_threads(before);
  EXPECT_EQ(figures[0], figures[1]);
  EXPECT_EQ(figures[0], figures[2]);
}
