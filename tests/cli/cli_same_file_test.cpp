// An output that is one of the command's inputs, or its other output, is
// refused before anything is read or written: exit 2, both files named, the
// input untouched, no file created.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using clitest::Outcome;
using clitest::readFile;
using clitest::TempDir;
using clitest::vemora;
using clitest::writeFile;

namespace {

// Two components: the triangle a, b, c and the single edge d-e. The text is kept as a constant
// because the tests compare the input with it byte for byte after each run.
const char *const graph = "a b\nb c\nc a\nd e\n";
// Labels follow the components of the graph above, a to c in 0 and d, e in 1, so the table fits
// both as ground truth and as a community table.
const char *const table = "node\tcommunity\na\t0\nb\t0\nc\t0\nd\t1\ne\t1\n";

// One command line that must be refused. The paths in args are relative to the row's own temporary
// directory, and what labels the row when an expectation fails.
struct Clash {
  const char *what;
  std::vector<std::string> args;
  std::string message; // after "vemora: "
};

// Ending for a clash between an output and something read; the one below is for two outputs that
// meet. The newline belongs to the text because standard error is compared whole, so one extra
// line of output fails the row.
const char *const destroys = "; writing it would destroy what is read\n";
const char *const replaces = "; one would replace the other\n";

} // namespace

TEST(SameFile, AnOutputThatIsAnInputOrTheOtherOutputIsRefused) {
  // The messages quote paths as the command line spells them: linked/g.edges is reported under
  // that name although it is g.edges. When the two outputs clash, the summary is named first and
  // the -o file second, whatever the spelling.
  const std::vector<Clash> clashes = {
      {"the input itself",
       {"communities", "g.edges", "-o", "g.edges"},
       std::string("g.edges: the output is the same file as the input g.edges") + destroys},
      {"a symbolic link to the input",
       {"communities", "g.edges", "-o", "link.tsv"},
       std::string("link.tsv: the output is the same file as the input g.edges") + destroys},
      {"a hard link to the input",
       {"communities", "g.edges", "-o", "hard.tsv"},
       std::string("hard.tsv: the output is the same file as the input g.edges") + destroys},
      {"the input through a linked directory",
       {"run", "Label Propagation", "g.edges", "-o", "linked/g.edges"},
       std::string("linked/g.edges: the output is the same file as the input g.edges") + destroys},
      {"the ground truth",
       {"communities", "g.edges", "--truth", "t.tsv", "-o", "t.tsv"},
       std::string("t.tsv: the output is the same file as the ground truth t.tsv") + destroys},
      {"the summary of the input",
       {"communities", "g.edges", "-o", "r.tsv", "--summary-json", "g.edges"},
       std::string("g.edges: the summary is the same file as the input g.edges") + destroys},
      {"both outputs one new file",
       {"communities", "g.edges", "-o", "r.json", "--summary-json", "r.json"},
       std::string("r.json: the summary is the same file as the output r.json") + replaces},
      {"both outputs one new file, spelt apart",
       {"communities", "g.edges", "-o", "./new.json", "--summary-json", "linked/new.json"},
       std::string("linked/new.json: the summary is the same file as the output ./new.json") +
           replaces},
      {"a dangling link to a new file that is the other output",
       {"communities", "g.edges", "-o", "dangling.tsv", "--summary-json", "made.json"},
       std::string("made.json: the summary is the same file as the output dangling.tsv") +
           replaces},
      {"a drawing over its input",
       {"draw", "pic.svg", "-o", "pic.svg"},
       std::string("pic.svg: the output is the same file as the input pic.svg") + destroys},
      {"a drawing through a symbolic link to its input",
       {"draw", "g.edges", "-o", "link.svg"},
       std::string("link.svg: the output is the same file as the input g.edges") + destroys},
      {"a drawing over its community table",
       {"draw", "g.edges", "--communities", "t.svg", "-o", "t.svg"},
       std::string("t.svg: the output is the same file as the community table t.svg") + destroys},
  };
  // A fresh directory for each row keeps a file damaged or created by one row from changing the
  // outcome of the next.
  for (const Clash &c : clashes) {
    TempDir dir;
    writeFile(dir.path("g.edges"), graph);
    writeFile(dir.path("t.tsv"), table);
    // An edge list and a table under a drawing's extension, so that a draw row can give one path
    // both as what it reads and as its output.
    writeFile(dir.path("pic.svg"), graph);
    writeFile(dir.path("t.svg"), table);
    // A symbolic link's target is resolved from the link's own directory, so the bare name is
    // right here. The hard link below needs the full path, which is resolved from the test's
    // working directory.
    std::filesystem::create_symlink("g.edges", dir.path("link.tsv"));
    std::filesystem::create_symlink("g.edges", dir.path("link.svg"));
    std::filesystem::create_hard_link(dir.path("g.edges"), dir.path("hard.tsv"));
    // The directory contains itself under a second name, so ./new.json and linked/new.json are one
    // file even before it exists.
    std::filesystem::create_directory_symlink(".", dir.path("linked"));
    // Nothing creates made.json, so this link dangles. Writing through it would create that file,
    // which is why it clashes with a summary named made.json.
    std::filesystem::create_symlink("made.json", dir.path("dangling.tsv"));
    // Taken after the last fixture and just before the run, so a created output or a leftover
    // temporary shows up as a difference.
    std::vector<std::string> before = dir.entries();
    Outcome run = vemora(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, "vemora: " + c.message) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(dir.entries(), before) << c.what;
    EXPECT_EQ(readFile(dir.path("g.edges")), graph) << c.what;
    EXPECT_EQ(readFile(dir.path("t.tsv")), table) << c.what;
  }
}

TEST(SameFile, StandardStreamsAreTheFilesBehindThem) {
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  // Standard output appended to the input read through standard input.
  std::string command = "cd " + clitest::shellQuote(dir.root().string()) + " && " +
                        clitest::shellQuote(clitest::vemoraPath()) +
                        " communities - <g.edges >>g.edges 2>err";
  // The shell opens the redirections before the program starts. Appending matters: a plain > would
  // already have emptied g.edges, and the content check below could not hold.
  int raw = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  // Neither stream has a path on the command line, so the message uses the names in angle
  // brackets.
  EXPECT_EQ(readFile(dir.path("err")), "vemora: <stdout>: the output is the same file as the "
                                       "input <stdin>; writing it would destroy what is read\n");
  EXPECT_EQ(readFile(dir.path("g.edges")), graph);
}

// The counterpart of the refusals: sharing a device between both outputs is accepted, and so are
// two separate new files beside the input.
TEST(SameFile, DistinctFilesAndDevicesAreWritten) {
  TempDir dir;
  writeFile(dir.path("g.edges"), graph);
  writeFile(dir.path("t.tsv"), table);
  // The same device twice, and a table that is only read twice.
  Outcome devices = vemora(dir, {"communities", "g.edges", "--truth", "t.tsv", "-o", "/dev/null",
                                 "--summary-json", "/dev/null", "-q"});
  EXPECT_EQ(devices.status, 0) << devices.err;
  Outcome files =
      vemora(dir, {"communities", "g.edges", "-o", "r.tsv", "--summary-json", "r.json", "-q"});
  EXPECT_EQ(files.status, 0) << files.err;
  EXPECT_EQ(readFile(dir.path("g.edges")), graph);
}
