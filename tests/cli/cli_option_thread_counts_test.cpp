// "Parallel Label Propagation" through the program with each of its options
// (a pass cap, retention, initial and fixed labels, both directions, the
// consensus of several runs, weights), alone and together: the table and the
// summary's figures are the same for 1, 2, 3 and 8 threads. The graph is
// large enough for eight threads (the measure runs at most one per 32768
// neighbour entries, two per edge) and directed, so that --mode applies.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace {

const unsigned int nodeCount = 20000;
const unsigned int edgeCount = 135000; // 270000 entries: room for 8 threads
const unsigned int blockSize = 50;

// Arcs mostly inside blocks of 50 nodes, weights 1 to 3, as Pajek.
std::string plantedArcs() {
  std::mt19937 random(7);
  std::ostringstream out;
  out << "*Vertices " << nodeCount << "\n*Arcs\n";
  for (unsigned int k = 0; k < edgeCount; ++k) {
    const unsigned int a = random() % nodeCount;
    const unsigned int b =
        random() % 5 == 0 ? random() % nodeCount : a / blockSize * blockSize + random() % blockSize;
    out << a + 1 << ' ' << b + 1 << ' ' << 1 + random() % 3 << '\n';
  }
  return out.str();
}

// Every 37th node labelled with one of seven labels.
std::string startingTable() {
  std::string table = "node\tcommunity\n";
  for (unsigned int v = 0; v < nodeCount; v += 37)
    table += std::to_string(v + 1) + "\tL" + std::to_string(v / blockSize % 7) + "\n";
  return table;
}

// The summary's lines that describe the answer (not the times).
std::string answerLines(const std::string &summary) {
  std::istringstream in(summary);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.find("time:") == std::string::npos)
      kept += line + "\n";
  return kept;
}

struct OptionCase {
  const char *name;
  std::vector<std::string> options;
};

class OptionThreadCounts : public testing::TestWithParam<OptionCase> {
protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    writeFile(dir->path("g.net"), plantedArcs());
    writeFile(dir->path("start.tsv"), startingTable());
    Outcome plain = vemora(*dir, {"communities", "g.net", "--seed", "3", "--threads", "1", "-q"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    plainTable = new std::string(plain.out);
  }
  static void TearDownTestSuite() {
    delete dir;
    delete plainTable;
  }
  static TempDir *dir;
  static std::string *plainTable;
};

TempDir *OptionThreadCounts::dir = nullptr;
std::string *OptionThreadCounts::plainTable = nullptr;

TEST_P(OptionThreadCounts, OneAnswerForOneTwoThreeAndEightThreads) {
  const OptionCase &c = GetParam();
  std::string table, summary;
  for (const char *threads : {"1", "2", "3", "8"}) {
    std::vector<std::string> args = {"communities", "g.net", "--seed", "3",
                                     "--threads",   threads, "-o",     "r.tsv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome r = vemora(*dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    if (table.empty()) {
      table = readFile(dir->path("r.tsv"));
      summary = answerLines(r.err);
      // The option reached the measure: the answer is not the plain run's.
      EXPECT_NE(table, *plainTable);
      continue;
    }
    EXPECT_EQ(readFile(dir->path("r.tsv")), table) << threads << " threads";
    EXPECT_EQ(answerLines(r.err), summary) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionThreadCounts,
    testing::Values(OptionCase{"MaxPasses", {"--max-passes", "2"}},
                    OptionCase{"Retention", {"--variant", "retention"}},
                    OptionCase{"InitialAndFixedAlongTheArcs",
                               {"--initial", "start.tsv", "--fixed", "--mode", "out"}},
                    OptionCase{"InitialAgainstTheArcs", {"--initial", "start.tsv", "--mode", "in"}},
                    OptionCase{"RunsWithEveryOption",
                               {"--runs", "2", "--initial", "start.tsv", "--fixed", "--mode", "out",
                                "--variant", "retention", "--max-passes", "6", "--weights"}}),
    [](const testing::TestParamInfo<OptionCase> &info) { return std::string(info.param.name); });

} // namespace
