// No abort from any input or any shortage: a JSON table's number beyond a
// double is an input error on its line; a thread the system refuses and
// memory that runs out are messages naming the file and the stage, with
// their own exit status, and leave no temporary file.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::Outcome;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace {

// Runs the program in dir under the shell's ulimit option given (-s for the
// stack size, -v for the address space), standard output and error captured.
Outcome limited(const TempDir &dir, const std::string &limit, const std::string &args) {
  std::string command = "cd " + clitest::shellQuote(dir.root().string()) + " && ulimit " + limit +
                        " && OMP_NUM_THREADS=2 " + clitest::shellQuote(clitest::vemoraPath()) +
                        " " + args + " >out 2>err";
  int raw = std::system(command.c_str());
  Outcome run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = clitest::readFile(dir.path("out"));
  run.err = clitest::readFile(dir.path("err"));
  std::filesystem::remove(dir.path("out"));
  std::filesystem::remove(dir.path("err"));
  return run;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

} // namespace

TEST(Resources, AJsonNumberBeyondADoubleIsAnInputErrorOnItsLine) {
  TempDir dir;
  writeFile(dir.path("g.edges"), "a b\n");
  writeFile(dir.path("big.json"), "[\n{\"node\": \"a\", \"community\": 1},\n"
                                  "{\"node\": \"b\", \"community\": 1e400}\n]\n");
  const std::string message =
      "vemora: big.json:3: the number 1e400 is beyond the range of a double\n";
  Outcome compare = vemora(dir, {"compare", "big.json", "big.json"});
  EXPECT_EQ(compare.status, 2);
  EXPECT_EQ(compare.err, message);
  Outcome truth = vemora(dir, {"communities", "g.edges", "--truth", "big.json", "-o", "r.tsv"});
  EXPECT_EQ(truth.status, 2);
  EXPECT_EQ(truth.err, message);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.json", "g.edges"}));
}

TEST(Resources, AThreadTheSystemRefusesIsAMessageAndLeavesNothing) {
  // A stack limit of 1 TiB makes every new thread's stack too large to map.
  // The file is larger than the reader decompresses itself, so that a thread
  // decompresses it.
  TempDir dir;
  std::string gzip = "cd " + clitest::shellQuote(dir.root().string()) +
                     " && seq 200000 | awk '{print $1, ($1 * 7919) % 200000}' | gzip >g.edges.gz";
  ASSERT_EQ(std::system(gzip.c_str()), 0);
  Outcome run =
      limited(dir, "-s 1073741824", "communities g.edges.gz -o r.tsv --summary-json s.json");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "vemora: g.edges.gz: a thread could not be started while reading: Resource "
                     "temporarily unavailable\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges.gz"});
}

TEST(Resources, MemoryRunningOutNamesTheFileAndTheStage) {
  if (addressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  TempDir dir;
  std::string graph;
  for (int i = 0; i < 400000; ++i)
    graph += "n" + std::to_string(i) + " n" + std::to_string((i * 7919LL) % 400000) + "\n";
  writeFile(dir.path("g.edges"), graph);
  Outcome run = limited(dir, "-v 60000", "communities g.edges -o r.tsv --summary-json s.json");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "vemora: g.edges: out of memory while reading\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges"});
}

// Memory that runs out while the measure runs: the stage names the measure.
TEST(Resources, MemoryRunningOutWhileRunningNamesTheMeasure) {
  TempDir dir;
  writeFile(dir.path("g.edges"), "a b\nb c\n");
  Outcome running = vemora(dir, {"run", "Starving Measure", "g.edges", "--plugins",
                                 VEMORA_CLI_TEST_PLUGIN_DIR, "-o", "r.tsv"});
  EXPECT_EQ(running.status, 4);
  EXPECT_EQ(running.err, "vemora: g.edges: out of memory while running 'Starving Measure'\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges"});
}
