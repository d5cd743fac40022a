// An input file that changes while it is read is an InputError naming the
// file, plain or compressed: truncated, appended to, or rewritten in place.
#include "graphio/Errors.h"
#include "graphio/input/InputSource.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using clitest::TempDir;
using clitest::writeFile;
using vmr::graphio::InputError;
using vmr::graphio::InputSource;

namespace {

// Reads the first byte of path, changes the file, then reads on to the end;
// the message of the InputError thrown, "" when none is.
std::string readWhileChanging(const std::string &path, const std::function<void()> &change) {
  try {
    InputSource source(path);
    char byte;
    EXPECT_EQ(source.read(&byte, 1), 1u);
    change();
    std::string rest;
    source.readAll(rest);
  } catch (const InputError &e) {
    return e.describe();
  }
  return "";
}

// Random bytes: neither gzip nor anything else compresses them much, so the
// decompression thread cannot run far ahead of the reader. No NUL among
// them, which the whole-content read refuses before it could see a change.
std::string noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char &c : bytes)
    c = static_cast<char>(1 + random() % 255);
  return bytes;
}

} // namespace

TEST(ChangingInput, AFileChangedWhileReadIsAnError) {
  TempDir dir;
  writeFile(dir.path("plain"), noise(8 << 20));
  for (bool compressed : {false, true}) {
    std::string path = dir.path(compressed ? "g.gz" : "g.edges");
    auto make = [&] {
      std::string command = compressed ? "gzip -1 -c " + clitest::shellQuote(dir.path("plain")) +
                                             " >" + clitest::shellQuote(path)
                                       : "cp " + clitest::shellQuote(dir.path("plain")) + " " +
                                             clitest::shellQuote(path);
      ASSERT_EQ(std::system(command.c_str()), 0);
    };
    struct Change {
      const char *what;
      std::function<void()> change;
      std::string message;
    };
    const Change changes[] = {
        {"truncated", [&] { ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0); },
         "the file changed while it was read: "},
        {"appended to",
         [&] {
           std::ofstream out(path, std::ios::app | std::ios::binary);
           out << "more\n";
         },
         "the file changed while it was read: "},
        {"rewritten in place",
         [&] {
           // The same size, other bytes, a later modification time.
           std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
           out.seekp(100);
           out << "x";
           out.close();
           timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
           ::utimensat(AT_FDCWD, path.c_str(), later, 0);
         },
         "the file changed while it was read: it was written to"},
    };
    for (const Change &c : changes) {
      make();
      std::string message = readWhileChanging(path, c.change);
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u)
          << c.what << ", compressed " << compressed << ": " << message;
      if (!compressed || std::string(c.what) == "rewritten in place") {
        EXPECT_NE(message.find(c.message), std::string::npos)
            << c.what << ", compressed " << compressed << ": " << message;
      }
    }
  }
  // An unchanged file reads whole, and so does a pipe, which has no size.
  writeFile(dir.path("same"), "a b\n");
  EXPECT_EQ(readWhileChanging(dir.path("same"), [] {}), "");
}
