// A graph file truncated while the program reads it, plain or compressed,
// is an input error (exit 2) naming the file, never the graph of what was
// left with exit 0: the program is stopped while its read is under way, the
// file cut, and the program let go on.
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>

using clitest::readFile;
using clitest::TempDir;
using clitest::writeFile;

namespace {

// The read position of the descriptor of pid that has path open, -1 while
// none has.
long long readPosition(pid_t pid, const std::string &path) {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(fds, error)) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored).string() != path)
      continue;
    std::string info =
        readFile("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
    return std::atoll(info.c_str() + info.find(':') + 1);
  }
  return -1;
}

} // namespace

class ChangingInput : public ::testing::TestWithParam<bool> {};

TEST_P(ChangingInput, AGraphFileTruncatedWhileReadIsAnInputError) {
  const bool compressed = GetParam();
  TempDir dir;
  std::string graph;
  for (int i = 0; i < 3000000; ++i)
    graph += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  const std::string name = compressed ? "g.edges.gz" : "g.edges";
  writeFile(dir.path(name), compressed ? compressedtext::gzipped(graph) : graph);
  const std::string path = std::filesystem::canonical(dir.path(name)).string();
  const long long size = static_cast<long long>(std::filesystem::file_size(path));
  std::string err = dir.path("err");
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.root().c_str()) != 0)
      ::_exit(126);
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::execl(clitest::vemoraPath().c_str(), "vemora", "communities", name.c_str(), "-o", "r.tsv",
            "-q", static_cast<char *>(nullptr));
    ::_exit(127);
  }
  // Stop the program once its read has begun and not yet ended.
  bool cut = false;
  for (int i = 0; i < 20000 && !cut; ++i) {
    ::kill(pid, SIGSTOP);
    long long at = readPosition(pid, path);
    if (at > 0 && at < size) {
      ASSERT_EQ(::truncate(path.c_str(), at / 2), 0);
      cut = true;
    }
    ::kill(pid, SIGCONT);
    if (at >= size)
      break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(cut) << "the read ended before it could be stopped";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // A compressed file is watched as it is: its own size, not the graph's.
  const std::string expected = "vemora: " + name +
                               ": the file changed while it was read: " + std::to_string(size) +
                               " bytes when opened, ";
  EXPECT_EQ(readFile(err).rfind(expected, 0), 0u) << readFile(err);
  EXPECT_FALSE(std::filesystem::exists(dir.path("r.tsv")));
}

INSTANTIATE_TEST_SUITE_P(Forms, ChangingInput, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Gzip" : "Plain");
                         });
