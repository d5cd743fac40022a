// The vemora program on inputs that would never end or that expand without
// bound: /dev/zero and /dev/urandom in every input format (and recognised
// from content, and as standard input) are refused with exit status 2, not
// read on; bombs of every codec (gigabytes from a few hundred kilobytes) are
// refused naming the codec and the bound, with the program's peak memory far
// below what the bomb expands to. Each run is killed if it outlives a deadline
// far beyond what a refusal takes, so a reader that reads on fails the test
// instead of hanging it.
#include "graphio/Formats.h"
#include "tests/support/cli_support.h"
#include "tests/support/compressed_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using clitest::readFile;
using clitest::TempDir;
using clitest::writeFile;
using compressedtext::repeatedStream;
using compressedtext::suffix;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using vmr::graphio::Compression;

constexpr auto deadline = std::chrono::seconds(60);

struct Outcome {
  int status = -1;  // exit status; -1 when killed at the deadline or by a signal
  std::string err;  // standard error
  long peakKiB = 0; // largest resident set
};

// Runs the program with args, standard input from stdinPath, in dir.
Outcome run(const TempDir &dir, const std::vector<std::string> &args,
            const std::string &stdinPath = "/dev/null") {
  std::string errPath = dir.path("stderr");
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open(stdinPath.c_str(), O_RDONLY);
    int out = ::open("/dev/null", O_WRONLY);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir.root().c_str()) != 0)
      ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char *> argv;
    std::string program = clitest::vemoraPath();
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string &a : copies)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Outcome result;
  auto until = std::chrono::steady_clock::now() + deadline;
  int raw = 0;
  struct rusage usage {};
  for (;;) {
    pid_t done = ::wait4(child, &raw, WNOHANG, &usage);
    if (done == child)
      break;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(child, SIGKILL);
      ::wait4(child, &raw, 0, &usage);
      ADD_FAILURE() << "still running after " << deadline.count() << " s: vemora "
                    << ::testing::PrintToString(args);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.err = readFile(errPath);
  result.peakKiB = usage.ru_maxrss;
  return result;
}

// Every --input-format, and none (the format then comes from the content).
std::vector<std::string> formatChoices() {
  std::vector<std::string> choices = {""};
  for (const std::string &name : vmr::graphio::inputFormatNames())
    choices.push_back(name);
  return choices;
}

std::vector<std::string> withFormat(std::vector<std::string> args, const std::string &format) {
  if (!format.empty()) {
    args.push_back("--input-format");
    args.push_back(format);
  }
  return args;
}

TEST(InputBounds, EndlessDevicesRefusedByEveryReader) {
  TempDir dir;
  for (const std::string device : {"/dev/zero", "/dev/urandom"}) {
    for (const std::string &format : formatChoices()) {
      Outcome named = run(dir, withFormat({"communities", device}, format));
      EXPECT_EQ(named.status, 2) << device << " " << format << "\n" << named.err;
      EXPECT_THAT(named.err, StartsWith("vemora: " + device + ":")) << format;
      // The edge list says what random bytes are (they hold DOT's tokens too).
      if (device == "/dev/urandom" &&
          (format.empty() || format == "edgelist" || format == "ncol")) {
        EXPECT_THAT(named.err, HasSubstr("this is binary data, not a text file")) << format;
      }
      Outcome piped = run(dir, withFormat({"communities", "-"}, format), device);
      EXPECT_EQ(piped.status, 2) << device << " on stdin " << format << "\n" << piped.err;
      EXPECT_THAT(piped.err, StartsWith("vemora: <stdin>:")) << format;
    }
  }
}

// 256 MiB of blanks in every codec, read as GraphML: refused at the 64 MiB
// bound (every file is smaller than 64 MiB / 200: gzip expands at most about
// 1000 times), the program never holding what the bomb expands to; also
// through a pipe. (The peak is not checked under AddressSanitizer, whose
// quarantine keeps freed memory resident.)
void expectBelow(long peakKiB, long contentKiB, const std::string &what) {
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(peakKiB, contentKiB) << what;
#else
  (void)peakKiB, (void)contentKiB, (void)what;
#endif
}

TEST(InputBounds, BombsRefusedWithinTheBound) {
  TempDir dir;
  const std::string piece(std::size_t(1) << 20, ' ');
  constexpr std::size_t copies = 256;
  constexpr long contentKiB = long(copies) << 10;
  for (Compression codec :
       {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd}) {
    std::string name = vmr::graphio::compressionName(codec);
    std::string path = dir.path("bomb.graphml" + suffix(codec));
    writeFile(path, repeatedStream(codec, piece, copies));
    Outcome named = run(dir, {"communities", path});
    EXPECT_EQ(named.status, 2) << name << "\n" << named.err;
    EXPECT_THAT(named.err, HasSubstr(path + ": " + name + " content goes on beyond 64 MiB"));
    EXPECT_THAT(named.err, HasSubstr("VEMORA_DECOMPRESSED_LIMIT")) << name;
    expectBelow(named.peakKiB, contentKiB, name);
    if (codec == Compression::Zstd) {
      Outcome piped = run(dir, {"communities", "-", "--input-format", "graphml"}, path);
      EXPECT_EQ(piped.status, 2) << piped.err;
      EXPECT_THAT(piped.err, HasSubstr("<stdin>: zstd content goes on beyond 64 MiB"));
      expectBelow(piped.peakKiB, contentKiB, "zstd through a pipe");
    }
  }
}

// A zstd frame whose header asks for a window beyond libzstd's default bound
// of 128 MiB (zstd --long=28 and above writes such frames, valid ones) is
// refused with a message that names the bound and how to read it, never
// called corrupt; a frame of exactly 128 MiB is read. The frames are written
// by hand: magic, a descriptor without content size, the window byte
// (exponent << 3: 2^(10 + exponent) bytes), one raw last block of the text.
std::string zstdFrameWithWindow(unsigned windowLog, const std::string &text) {
  std::string frame = "\x28\xb5\x2f\xfd";
  frame += '\0';
  frame += static_cast<char>((windowLog - 10) << 3);
  const std::uint32_t header = 1 | (static_cast<std::uint32_t>(text.size()) << 3);
  for (int i = 0; i < 3; ++i)
    frame += static_cast<char>((header >> (8 * i)) & 0xff);
  return frame + text;
}

TEST(InputBounds, ZstdWindowBeyondTheBoundIsRefusedNamingTheBound) {
  TempDir dir;
  const std::string graph = "a b\nb c\n";
  writeFile(dir.path("bound.edges.zst"), zstdFrameWithWindow(27, graph));
  Outcome within = run(dir, {"communities", "bound.edges.zst", "-q"});
  EXPECT_EQ(within.status, 0) << within.err;
  for (unsigned windowLog : {28u, 31u}) {
    const std::string name = "long" + std::to_string(windowLog) + ".edges.zst";
    writeFile(dir.path(name), zstdFrameWithWindow(windowLog, graph));
    for (bool piped : {false, true}) {
      Outcome refused = piped ? run(dir, {"communities", "-", "-o", "r.tsv"}, dir.path(name))
                              : run(dir, {"communities", name, "-o", "r.tsv"});
      EXPECT_EQ(refused.status, 2) << name << "\n" << refused.err;
      EXPECT_EQ(refused.err, "vemora: " + std::string(piped ? "<stdin>" : name) +
                                 ": a zstd frame needs a window larger than the bound of 128 MiB "
                                 "(zstd --long or --ultra writes such frames); decompress it "
                                 "with zstd -d --long=31 first\n");
      EXPECT_FALSE(std::filesystem::exists(dir.path("r.tsv"))) << name;
    }
  }
}

} // namespace
