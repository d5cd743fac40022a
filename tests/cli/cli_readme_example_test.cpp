// The README's first quick-start command, `bash scripts/example.sh`, prints
// exactly the example output the README shows (the two time lines of the
// summary aside), and the command the README shows with it prints the same;
// a failing set-up shows its log.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

using clitest::Outcome;
using clitest::readFile;
using clitest::runProgram;
using clitest::TempDir;

namespace {

const std::string source = VEMORA_SOURCE_DIR;

// Text without the lines that give a time.
std::string withoutTimes(const std::string &text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    // Each slice keeps its newline, so the lines left in are joined unchanged. A last line without
    // a newline ends at the text's size, which also ends the loop.
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    // A search backwards from position 0 can only match at the line's start, so a time label
    // further along a line does not remove it.
    if (line.rfind("read time:", 0) != 0 && line.rfind("run time:", 0) != 0)
      out += line;
    at = end;
  }
  return out;
}

// The README's first console block: its command (after "$ ") and its output.
struct Example {
  std::string command, output;
};

// Gives an empty Example when there is no console block or its first line lacks the "$ " prompt,
// so callers must assert that the field they use is not empty.
Example readmeExample() {
  std::string readme = readFile(source + "/README.md");
  std::size_t start = readme.find("```console\n");
  if (start == std::string::npos)
    return {};
  // Skips the opening fence: three backticks, "console" and the newline make 11 characters.
  start += 11;
  std::size_t end = readme.find("```\n", start);
  std::string block = readme.substr(start, end - start);
  std::size_t firstLine = block.find('\n');
  std::string command = block.substr(0, firstLine);
  if (command.rfind("$ ", 0) != 0)
    return {};
  return {command.substr(2), block.substr(firstLine + 1)};
}

std::vector<std::string> words(const std::string &text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // After the last word `at` is npos, from which this search finds nothing, so the loop ends. Runs
  // of spaces give no empty words. Quotes are not interpreted.
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    std::size_t end = text.find(' ', at);
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

TEST(Readme, QuickStartBeginsWithTheExampleScript) {
  std::string readme = readFile(source + "/README.md");
  std::size_t quickStart = readme.find("## Quick start");
  ASSERT_NE(quickStart, std::string::npos);
  std::size_t block = readme.find("```sh\n", quickStart);
  ASSERT_NE(block, std::string::npos);
  // The fence with its newline is 6 characters, and the expected text is 24, counting its closing
  // space.
  EXPECT_EQ(readme.compare(block + 6, 24, "bash scripts/example.sh "), 0)
      << readme.substr(block, 80);
}

TEST(Readme, TheShownCommandPrintsTheShownOutput) {
  Example example = readmeExample();
  ASSERT_FALSE(example.command.empty()) << "no console block in the README";
  std::vector<std::string> args = words(example.command);
  ASSERT_EQ(args.at(0), "build/cli/vemora");
  args.erase(args.begin());
  EXPECT_NE(std::find(args.begin(), args.end(), "--seed"), args.end());
  Outcome r = runProgram(source, VEMORA_BINARY_DIR "/cli/vemora", args, {"VEMORA_PLUGIN_PATH"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The README shows the two streams as one block, so standard output is put before standard error
  // to match it.
  EXPECT_EQ(withoutTimes(r.out + r.err), withoutTimes(example.output));
}

TEST(Readme, TheExampleScriptPrintsExactlyTheShownOutput) {
  if (std::string(VEMORA_CMAKE_GENERATOR) != "Ninja")
    GTEST_SKIP() << "the set-up configures with Ninja; this tree was configured otherwise";
  Example example = readmeExample();
  ASSERT_FALSE(example.output.empty());
  // The set-up finds this tree built and up to date, so it only checks.
  Outcome r = runProgram(source, "bash", {"scripts/example.sh"},
                         {"BUILD_DIR=" VEMORA_BINARY_DIR, "CMAKE_ARGS", "VEMORA_PLUGIN_PATH"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The shown output is split at the first "nodes:": what precedes it must be on standard output,
  // and the rest on standard error.
  std::size_t tableEnd = example.output.find("nodes:");
  ASSERT_NE(tableEnd, std::string::npos);
  EXPECT_EQ(r.out, example.output.substr(0, tableEnd));
  EXPECT_EQ(withoutTimes(r.err), withoutTimes(example.output.substr(tableEnd)));
}

TEST(Readme, AFailingSetUpShowsItsLog) {
  TempDir dir;
  // A build directory inside the fresh temporary one holds no finished build, so the set-up has to
  // configure and meets the missing compiler.
  std::string build = dir.path("build");
  Outcome r =
      runProgram(source, "bash", {"scripts/example.sh"},
                 {"BUILD_DIR=" + build, "CMAKE_ARGS=-DCMAKE_CXX_COMPILER=/nonexistent/c++"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("/nonexistent/c++"), std::string::npos) << r.err;
  std::string log = build + "/setup.log";
  EXPECT_NE(r.err.find(readFile(log)), std::string::npos);
  // Starting at size - 2 passes over the final newline, so the search finds the one before the
  // last line. For "a\nb\n" it starts at 2, finds 1, and the text from 2 is "b\n".
  EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1),
            "example.sh: the set-up failed (its output above is kept in " + log + ")\n");
}

} // namespace
