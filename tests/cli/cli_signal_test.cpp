// Outputs complete or absent whatever ends the program: the fatal signals
// remove every temporary file and then end the program by that signal (a
// shell's 128 + N), signals ignored at start stay ignored, a closed pipe on
// standard error ends it cleanly, a file-size limit as well. The program is
// held between opening its outputs and reading its input by a FIFO as input.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using clitest::readFile;
using clitest::TempDir;
using clitest::writeFile;

namespace {

// Starts the program in dir with args; setup runs in the child before exec.
pid_t spawn(
    const TempDir &dir, const std::vector<std::string> &args,
    const std::function<void()> &setup = [] {}) {
  std::vector<std::string> all{clitest::vemoraPath()};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.root().c_str()) != 0)
      ::_exit(126);
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    setup();
    std::vector<char *> argv;
    for (std::string &a : all)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The hidden temporary files in dir.
std::vector<std::string> temporaries(const TempDir &dir) {
  std::vector<std::string> found;
  for (const std::string &name : dir.entries())
    if (name.find(".vemora-") != std::string::npos)
      found.push_back(name);
  return found;
}

// Waits (up to 20 s) until the program has created n temporaries.
bool awaitTemporaries(const TempDir &dir, std::size_t n) {
  for (int i = 0; i < 2000; ++i) {
    if (temporaries(dir).size() >= n)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

const std::vector<std::string> twoOutputs = {"communities", "fifo",    "--input-format", "edgelist",
                                             "-o",          "out.tsv", "--summary-json", "s.json"};

} // namespace

TEST(Signals, EveryFatalSignalRemovesEveryTemporaryAndEndsTheProgramByItself) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1, SIGALRM}) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    pid_t pid = spawn(dir, twoOutputs);
    ASSERT_TRUE(awaitTemporaries(dir, 2)) << strsignal(signal);
    ::kill(pid, signal);
    int status = waitFor(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"fifo"}) << strsignal(signal);
  }
}

TEST(Signals, ASignalIgnoredAtStartStaysIgnored) {
  // As nohup starts a program, and a non-interactive shell a background job.
  for (int signal : {SIGHUP, SIGINT}) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    pid_t pid = spawn(dir, twoOutputs, [signal] { std::signal(signal, SIG_IGN); });
    ASSERT_TRUE(awaitTemporaries(dir, 2));
    ::kill(pid, signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Still running: the graph arrives and the outputs are written.
    int fifo = ::open(dir.path("fifo").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    const char graph[] = "a b\nb c\n";
    ASSERT_EQ(::write(fifo, graph, sizeof graph - 1), static_cast<ssize_t>(sizeof graph - 1));
    ::close(fifo);
    int status = waitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << strsignal(signal);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(dir.path("out.tsv")), "node\tcommunity\na\t0\nb\t0\nc\t0\n");
    EXPECT_TRUE(temporaries(dir).empty());
  }
}

TEST(Signals, AClosedPipeOnStandardErrorEndsTheProgramCleanly) {
  // vemora communities g.edges -o out.tsv 2>&1 | grep -q note: the reader
  // is gone before the first note.
  TempDir dir;
  writeFile(dir.path("g.edges"), "a b extra\nb c extra\n");
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  pid_t pid = spawn(dir, {"communities", "g.edges", "-o", "out.tsv", "--summary-json", "s.json"},
                    [&] { ::dup2(pipeEnds[1], 2); });
  ::close(pipeEnds[1]);
  int status = waitFor(pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges"});
}

TEST(Signals, AFileSizeLimitReachedMidWriteLeavesNothing) {
  // ulimit -f 100: the table of 20000 nodes is larger than 100 KiB.
  TempDir dir;
  std::string graph;
  for (int i = 0; i < 20000; ++i)
    graph += "node" + std::to_string(i) + " node" + std::to_string(i + 1) + "\n";
  writeFile(dir.path("g.edges"), graph);
  pid_t pid = spawn(dir, {"communities", "g.edges", "-o", "out.tsv", "-q"}, [] {
    rlimit limit{100 * 1024, 100 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  int status = waitFor(pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"g.edges"});
}

TEST(StandardDescriptors, AClosedOneNeverBecomesAnOutput) {
  TempDir dir;
  writeFile(dir.path("g.edges"), "a b extra\nb c extra\n");
  // 2>&-: the notes go nowhere, the table alone into out.tsv, the JSON stays JSON.
  for (const char *output : {"out.tsv", "out.json"}) {
    pid_t pid = spawn(dir, {"communities", "g.edges", "-o", output}, [] { ::close(2); });
    int status = waitFor(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  }
  EXPECT_EQ(readFile(dir.path("out.tsv")), "node\tcommunity\na\t0\nb\t0\nc\t0\n");
  EXPECT_EQ(readFile(dir.path("out.json")).substr(0, 2), "[\n");

  // >&- with the table on standard output: a write error, and the summary
  // file is not created.
  std::string err = clitest::freshTempFile();
  pid_t pid = spawn(dir, {"communities", "g.edges", "--summary-json", "s.json"}, [&] {
    ::close(1);
    int fd = ::open(err.c_str(), O_WRONLY);
    ::dup2(fd, 2);
    ::close(fd);
  });
  int status = waitFor(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string message = "vemora: <stdout>: write failed: Bad file descriptor\n";
  std::string said = readFile(err);
  ASSERT_GE(said.size(), message.size());
  EXPECT_EQ(said.substr(said.size() - message.size()), message);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"g.edges", "out.json", "out.tsv"}));

  // <&- with the input "-": a read error, not an empty graph.
  pid = spawn(dir, {"communities", "-", "-o", "in.tsv"}, [&] {
    ::close(0);
    int fd = ::open(err.c_str(), O_WRONLY | O_TRUNC);
    ::dup2(fd, 2);
    ::close(fd);
  });
  status = waitFor(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(readFile(err).rfind("vemora: <stdin>: ", 0), 0u) << readFile(err);
  EXPECT_NE(readFile(err).find("Bad file descriptor"), std::string::npos) << readFile(err);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"g.edges", "out.json", "out.tsv"}));
  std::filesystem::remove(err);
}
