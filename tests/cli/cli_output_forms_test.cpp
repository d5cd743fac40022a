// What an output's name asks for is what is written: a compression suffix
// gives that codec's stream (read back by the program itself and by the
// codec's own tool), an extension that names no format is refused with the
// list, --format still decides; a symbolic link is kept and its target
// written; the file and its directory are flushed to disk before the
// program says it is done.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace fs = std::filesystem;

namespace {

const char *const graph = "a b\nb c\nc a\nd e\n";

struct Codec {
  const char *suffix;
  std::string magic;
  const char *tool; // decompresses standard input to standard output
};

const Codec codecs[] = {
    {".gz", "\x1f\x8b", "gzip -dc"},
    {".bz2", "BZh", "bzip2 -dc"},
    {".xz",
     "\xfd"
     "7zXZ",
     "xz -dc"},
    {".zst", "\x28\xb5\x2f\xfd", "zstd -dcq"},
};

bool haveTool(const std::string &tool) {
  std::string name = tool.substr(0, tool.find(' '));
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(OutputForms, ACompressionSuffixWritesThatCodec) {
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  ASSERT_EQ(vemora(dir, {"communities", "g.edges", "--seed", "1", "-o", "plain.tsv", "-q"}).status,
            0);
  std::string plain = readFile(dir.path("plain.tsv"));
  for (const Codec &c : codecs) {
    std::string table = std::string("r.tsv") + c.suffix;
    Outcome run = vemora(dir, {"communities", "g.edges", "--seed", "1", "-o", table, "-q"});
    ASSERT_EQ(run.status, 0) << c.suffix << ": " << run.err;
    std::string bytes = readFile(dir.path(table));
    EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic) << c.suffix;
    if (haveTool(c.tool)) {
      std::string back = dir.path("back.tsv");
      ASSERT_EQ(std::system((std::string(c.tool) + " <" + clitest::shellQuote(dir.path(table)) +
                             " >" + clitest::shellQuote(back))
                                .c_str()),
                0)
          << c.suffix;
      EXPECT_EQ(readFile(back), plain) << c.suffix;
    }
    // The table reads back as a ground truth, the graph as the input.
    Outcome truth = vemora(dir, {"compare", table, "plain.tsv"});
    EXPECT_EQ(truth.status, 0) << truth.err;
    EXPECT_NE(truth.out.find("NMI:                   1"), std::string::npos) << truth.out;
    std::string graphml = std::string("g.graphml") + c.suffix;
    ASSERT_EQ(vemora(dir, {"communities", "g.edges", "-o", graphml, "-q"}).status, 0);
    Outcome again = vemora(dir, {"communities", graphml, "--seed", "1", "-q"});
    EXPECT_EQ(again.status, 0) << c.suffix << ": " << again.err;
    EXPECT_EQ(again.out, plain) << c.suffix;
  }
  // The summary is compressed as its name says, too.
  ASSERT_EQ(vemora(dir, {"communities", "g.edges", "-q", "-o", "/dev/null", "--summary-json",
                         "s.json.gz"})
                .status,
            0);
  EXPECT_EQ(readFile(dir.path("s.json.gz")).substr(0, 2), "\x1f\x8b");
}

TEST(OutputForms, AnExtensionThatNamesNoFormatIsRefusedUnlessFormatSays) {
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  const std::pair<const char *, const char *> refused[] = {
      {"r.xlsx", ".xlsx"}, {"r.xlsx.gz", ".xlsx"}, {"r.svg", ".svg"}};
  for (const auto &[name, extension] : refused) {
    Outcome run = vemora(dir, {"communities", "g.edges", "-o", name});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.err, std::string("vemora: ") + name + ": " + extension +
                           " names no format that is written; the formats are tsv (.tsv, .txt), "
                           "csv, json, graphml (.graphml, .xml), gml and gexf, each also "
                           "compressed (.gz, .bz2, .xz, .zst)\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges"}) << name;
  }
  Outcome chosen = vemora(dir, {"communities", "g.edges", "--format", "csv", "-o", "r.xlsx", "-q"});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(readFile(dir.path("r.xlsx")).substr(0, 15), "node,community\n");
  Outcome bare = vemora(dir, {"communities", "g.edges", "-o", "result", "-q"});
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(readFile(dir.path("result")).substr(0, 15), "node\tcommunity\n");
}

// A picture is written by its extension alone: a compression suffix or
// any other extension is a usage error with the list, nothing created.
TEST(OutputForms, APictureNameThatIsNoPictureFormatIsRefusedWithTheList) {
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  for (const char *name : {"pic.svg.gz", "pic.png.zst", "pic.tsv"}) {
    Outcome run = vemora(dir, {"draw", "g.edges", "-o", name});
    EXPECT_EQ(run.status, 105) << name;
    EXPECT_EQ(run.err, std::string("--output: the extension must be .svg, .png, .pdf or .html: ") +
                           name + "\nRun with --help or --help-all for more information.\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges"}) << name;
  }
}

TEST(OutputForms, ASymbolicLinkIsKeptAndItsTargetWritten) {
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  fs::create_directory(dir.path("results"));
  fs::create_symlink("results/new.tsv", dir.path("dangling.tsv"));
  writeFile(dir.path("results/old.tsv"), "old\n");
  fs::create_symlink("results/old.tsv", dir.path("existing.tsv"));
  fs::create_symlink("missing/x.tsv", dir.path("nowhere.tsv"));
  for (const char *link : {"dangling.tsv", "existing.tsv"}) {
    Outcome run = vemora(dir, {"communities", "g.edges", "-o", link, "-q"});
    ASSERT_EQ(run.status, 0) << link << ": " << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path(link))) << link;
    EXPECT_EQ(readFile(dir.path(link)).substr(0, 15), "node\tcommunity\n") << link;
  }
  // A drawing, too.
  fs::create_symlink("results/new.svg", dir.path("picture.svg"));
  Outcome drawn = vemora(dir, {"draw", "g.edges", "-o", "picture.svg", "-q"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_TRUE(fs::is_symlink(dir.path("picture.svg")));
  EXPECT_EQ(readFile(dir.path("results/new.svg")).rfind("<?xml", 0), 0u);
  EXPECT_EQ(readFile(dir.path("results/new.tsv")).substr(0, 15), "node\tcommunity\n");
  EXPECT_EQ(readFile(dir.path("results/old.tsv")).substr(0, 15), "node\tcommunity\n");
  // A link into a directory that does not exist: nothing is created.
  Outcome nowhere = vemora(dir, {"communities", "g.edges", "-o", "nowhere.tsv", "-q"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err, "vemora: nowhere.tsv: cannot create a file in ./missing: No such file "
                         "or directory\n");
  EXPECT_TRUE(fs::is_symlink(dir.path("nowhere.tsv")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("results")), fs::directory_iterator{}),
            3);
}

namespace {

// The flushes and renames of a traced run, in order, each with its file:
// "sync TEMP" for a flushed temporary (its name without the random part),
// "rename TARGET", "sync DIR" for a flushed directory.
std::vector<std::string> durabilitySteps(const std::string &trace) {
  std::map<std::string, std::string> opened; // descriptor -> path
  std::vector<std::string> steps;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> quoted; // the call's string arguments
    for (std::size_t at = line.find('"'); at != std::string::npos;) {
      const std::size_t end = line.find('"', at + 1);
      quoted.push_back(line.substr(at + 1, end - at - 1));
      at = line.find('"', end + 1);
    }
    const std::string result = line.substr(line.rfind(" = ") + 3);
    if (line.find("openat(") != std::string::npos && !quoted.empty()) {
      opened[result] = quoted[0];
    } else if (const std::size_t call = line.find("fsync("); call != std::string::npos) {
      const std::string fd = line.substr(call + 6, line.find(')', call) - call - 6);
      const std::string &path = opened[fd];
      steps.push_back("sync " + path.substr(0, path.find(".vemora-")));
    } else if (line.find("rename") != std::string::npos && quoted.size() == 2) {
      steps.push_back("rename " + quoted[1]);
    }
  }
  return steps;
}

} // namespace

TEST(OutputForms, TheFileAndItsDirectoryReachTheDiskBeforeTheRename) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace cannot trace here";
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  // Under the sanitizers, LeakSanitizer cannot run in a traced process.
  auto traced = [&](const std::string &args) {
    std::string command = "cd " + clitest::shellQuote(dir.root().string()) +
                          " && ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" strace -f -qq -e "
                          "trace=openat,fsync,rename,renameat,renameat2 -o trace " +
                          clitest::shellQuote(clitest::vemoraPath()) + " " + args + " -q";
    EXPECT_EQ(std::system(command.c_str()), 0) << args;
    return durabilitySteps(readFile(dir.path("trace")));
  };
  using Steps = std::vector<std::string>;
  EXPECT_EQ(traced("communities g.edges -o r.tsv --summary-json s.json"),
            (Steps{"sync ./.r.tsv", "rename r.tsv", "sync .", "sync ./.s.json", "rename s.json",
                   "sync ."}));
  EXPECT_EQ(traced("draw g.edges -o p.svg"), (Steps{"sync ./.p.svg", "rename p.svg", "sync ."}));

  // --no-sync: the same outputs, nothing flushed.
  EXPECT_EQ(traced("communities g.edges -o r2.tsv --summary-json s2.json --no-sync"),
            (Steps{"rename r2.tsv", "rename s2.json"}));
  EXPECT_EQ(readFile(dir.path("r2.tsv")), readFile(dir.path("r.tsv")));
}
