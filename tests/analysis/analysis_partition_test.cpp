// Partition statistics and modularity, against values worked out by hand
// from Q = sum_c (L_c/m - (D_c/2m)^2).
#include "analysis/partition/Partition.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <cmath>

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
