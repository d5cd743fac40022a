// Partition comparison: cases worked out by hand, the measures' invariances,
// and agreement with igraph's compare_communities on random partitions
// (when Debian's python3 has igraph).
#include "analysis/partition/PartitionComparison.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using vmr::analysis::comparePartitions;
using vmr::analysis::PartitionComparison;
using Labels = std::vector<unsigned int>;

namespace {

const double undefined = std::nan("");

struct HandCase {
  const char *label;
  Labels a, b;
  PartitionComparison expected;
};

void expectMeasure(double actual, double expected, const char *what, const char *label) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << label << " " << what << " = " << actual;
  else
    EXPECT_NEAR(actual, expected, 1e-12) << label << " " << what;
}

void expectComparison(const PartitionComparison &c, const PartitionComparison &e,
                      const char *label) {
  expectMeasure(c.nmi, e.nmi, "nmi", label);
  expectMeasure(c.vi, e.vi, "vi", label);
  expectMeasure(c.rand, e.rand, "rand", label);
  expectMeasure(c.adjustedRand, e.adjustedRand, "adjusted rand", label);
  expectMeasure(c.splitJoin, e.splitJoin, "split-join", label);
}

} // namespace

TEST(PartitionComparison, HandComputedCases) {
  // {01|2} against {0|12}: H(A) = H(B) = ln 3 - 2/3 ln 2; the three occupied
  // cells each hold 1/3, so I = 1/3 (2 ln 3/2 + ln 3/4) = ln(27/16) / 3.
  // Pairs: 3 in all, 1 together in A, 1 in B, 0 in both: Rand = 1/3,
  // expected 1/3, ARI = (0 - 1/3) / (1 - 1/3) = -1/2. Each community's best
  // overlap is 1: 3 - 2 from each side, split-join 2.
  const double h = std::log(3.0) - 2.0 / 3 * std::log(2.0);
  const double i = std::log(27.0 / 16) / 3;
  const HandCase cases[] = {
      {"identical, renamed", {0, 0, 1, 1}, {5, 5, 2, 2}, {1, 0, 1, 1, 0}},
      {"crossed triples", {0, 0, 1}, {0, 1, 1}, {i / h, 2 * h - 2 * i, 1.0 / 3, -0.5, 2}},
      // One community against singletons (n = 4): H = 0 and ln 4, I = 0;
      // 6 pairs all together in A, none in B: Rand 0, ARI 0; split-join
      // 3 (A's community keeps 1 of 4) + 0.
      {"one against singletons", {0, 0, 0, 0}, {0, 1, 2, 3}, {0, std::log(4.0), 0, 0, 3}},
      // Both trivial and alike: ARI is 0/0, as igraph leaves it.
      {"both one community", {4, 4, 4}, {9, 9, 9}, {1, 0, 1, undefined, 0}},
      {"both singletons", {0, 1, 2}, {2, 0, 1}, {1, 0, 1, undefined, 0}},
      // One node has no pairs: Rand undefined.
      {"one node", {3}, {8}, {1, 0, undefined, undefined, 0}},
      {"no nodes", {}, {}, {1, 0, undefined, undefined, 0}},
      // {0,1 | 2,3} against {0,1,2,3}: H(A) = ln 2, H(B) = 0, I = 0. Pairs:
      // 6, A 2, B 6, both 2: Rand (6 - 2 - 6 + 4)/6 = 1/3; expected 2, span
      // 4 - 2 = 2, ARI 0. Split-join: A keeps 4 (0), B keeps 2 (2).
      {"halves against one", {0, 0, 1, 1}, {0, 0, 0, 0}, {0, std::log(2.0), 1.0 / 3, 0, 2}},
  };
  for (const HandCase &c : cases)
    expectComparison(comparePartitions(c.a, c.b), c.expected, c.label);
}

TEST(PartitionComparison, SymmetricAndBlindToLabels) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Labels a(50), b(50);
    for (auto &x : a)
      x = random() % 5;
    for (auto &x : b)
      x = random() % 8;
    PartitionComparison ab = comparePartitions(a, b), ba = comparePartitions(b, a);
    expectComparison(ba, ab, "swapped");
    Labels renamed(a);
    for (auto &x : renamed)
      x = 1000 - 7 * x; // a different, sparse numbering of the same partition
    expectComparison(comparePartitions(renamed, b), ab, "renamed");
    expectComparison(comparePartitions(a, a), {1, 0, 1, 1, 0}, "itself");
  }
}

TEST(PartitionComparison, AgreesWithIgraph) {
  if (std::system("/usr/bin/python3 -c 'import igraph' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Debian's python3 has no igraph (python3-igraph)";
  clitest::TempDir dir;
  std::mt19937 random(11);
  std::ostringstream cases;
  std::vector<std::pair<Labels, Labels>> inputs;
  for (int round = 0; round < 30; ++round) {
    std::size_t n = 2 + random() % 200;
    unsigned int ka = 1 + random() % 12, kb = 1 + random() % 30;
    Labels a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = random() % ka;
      // Half the rounds correlate b with a, so that the measures spread out.
      b[i] = round % 2 == 0 && random() % 4 != 0 ? a[i] * 3 % kb : random() % kb;
    }
    for (const Labels *p : {&a, &b}) {
      for (std::size_t i = 0; i < n; ++i)
        cases << (i ? " " : "") << (*p)[i];
      cases << "\n";
    }
    inputs.emplace_back(a, b);
  }
  clitest::writeFile(dir.path("cases.txt"), cases.str());
  clitest::writeFile(dir.path("compare.py"), R"(import igraph, sys
def dense(labels):  # igraph wants memberships below the number of nodes
    numbers = {}
    return [numbers.setdefault(x, len(numbers)) for x in labels]
lines = open(sys.argv[1]).read().split("\n")
for k in range(0, len(lines) - 1, 2):
    a = dense(int(x) for x in lines[k].split())
    b = dense(int(x) for x in lines[k + 1].split())
    print(" ".join(repr(igraph.compare_communities(a, b, method=m))
                   for m in ("nmi", "vi", "rand", "adjusted_rand", "split-join")))
)");
  std::string command = "/usr/bin/python3 " + dir.path("compare.py") + " " + dir.path("cases.txt") +
                        " > " + dir.path("igraph.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream answers(clitest::readFile(dir.path("igraph.txt")));
  for (const auto &[a, b] : inputs) {
    PartitionComparison theirs;
    std::string nmi, vi, rand, ari, sj;
    ASSERT_TRUE(answers >> nmi >> vi >> rand >> ari >> sj);
    theirs = {std::stod(nmi), std::stod(vi), std::stod(rand), std::stod(ari), std::stod(sj)};
    PartitionComparison ours = comparePartitions(a, b);
    EXPECT_NEAR(ours.nmi, theirs.nmi, 1e-9);
    EXPECT_NEAR(ours.vi, theirs.vi, 1e-9);
    EXPECT_NEAR(ours.rand, theirs.rand, 1e-9);
    if (std::isnan(theirs.adjustedRand))
      EXPECT_TRUE(std::isnan(ours.adjustedRand));
    else
      EXPECT_NEAR(ours.adjustedRand, theirs.adjustedRand, 1e-9);
    EXPECT_NEAR(ours.splitJoin, theirs.splitJoin, 1e-9);
  }
}
