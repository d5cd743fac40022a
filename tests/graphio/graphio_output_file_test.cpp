// OutputFile: the target holds its old content or the whole new one, never
// part of it; no temporary file survives a failure; devices are written
// directly and their failures reported.
#include "graphio/Errors.h"
#include "graphio/output/OutputFile.h"
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using clitest::readFile;
using clitest::TempDir;
using clitest::writeFile;
using vmr::graphio::OutputError;
using vmr::graphio::OutputFile;
using Names = std::vector<std::string>;

TEST(OutputFile, TheTargetAppearsOnlyAtCommit) {
  TempDir dir;
  std::string target = dir.path("out.tsv");
  {
    // The inner scope ends before the last checks, so they also cover the destructor, which must
    // leave a committed file in place.
    OutputFile out(target);
    out.append(std::string(3u << 20, 'x')); // more than one flush
    EXPECT_FALSE(clitest::fs::exists(target));
    ASSERT_EQ(dir.entries().size(), 1u); // the temporary, beside the target
    out.commit();
  }
  EXPECT_EQ(readFile(target).size(), 3u << 20);
  EXPECT_EQ(dir.entries(), Names{"out.tsv"});
}

TEST(OutputFile, AnAbandonedWriteLeavesTheOldContentAndNoTemporary) {
  TempDir dir;
  std::string target = dir.path("out.tsv");
  writeFile(target, "old\n");
  ::chmod(target.c_str(), 0640);
  {
    OutputFile out(target);
    out.append("new, but never committed");
    // Even after an explicit flush the target must keep its old text. Leaving the scope without
    // commit() is what abandons the write.
    out.flush();
  }
  EXPECT_EQ(readFile(target), "old\n");
  EXPECT_EQ(dir.entries(), Names{"out.tsv"});
  {
    // This write replaces a file of mode 0640, which differs from the 0644 a plain creation gives
    // under umask 022, so the mode check below does not pass by default there.
    OutputFile out(target);
    out.append("new\n");
    out.commit();
  }
  EXPECT_EQ(readFile(target), "new\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file's permissions are kept
}

TEST(OutputFile, ASymbolicLinkIsFollowedAndKept) {
  TempDir dir;
  writeFile(dir.path("real.tsv"), "old");
  // The link's text is relative, so it resolves against the link's own directory, not the working
  // directory. Renaming a new file over the link's path would turn the link into a regular file,
  // which the is_symlink check catches.
  clitest::fs::create_symlink("real.tsv", dir.path("link.tsv"));
  OutputFile out(dir.path("link.tsv"));
  out.append("new");
  out.commit();
  EXPECT_TRUE(clitest::fs::is_symlink(dir.path("link.tsv")));
  EXPECT_EQ(readFile(dir.path("real.tsv")), "new");
}

TEST(OutputFile, DevicesAreWrittenDirectlyAndAFullOneFails) {
  {
    OutputFile out("/dev/null");
    out.append("discarded");
    EXPECT_NO_THROW(out.commit());
  }
  OutputFile full("/dev/full");
  // This call stands outside the try block, so four bytes must be accepted without an error. The
  // device's refusal has to surface from commit().
  full.append("lost");
  try {
    full.commit();
    FAIL() << "writing to /dev/full succeeded";
  } catch (const OutputError &e) {
    EXPECT_STREQ(e.what(), "/dev/full: write failed: No space left on device");
  }
}

TEST(OutputFile, PathsThatCannotBeWrittenAreRefusedUpFront) {
  TempDir dir;
  try {
    // The constructor itself must throw, before any append; FAIL() is reached only if it returns.
    OutputFile out(dir.path("missing/out.tsv"));
    FAIL();
  } catch (const OutputError &e) {
    EXPECT_NE(std::string(e.what()).find("cannot create a file in"), std::string::npos) << e.what();
  }
  try {
    OutputFile out(dir.root().string());
    FAIL();
  } catch (const OutputError &e) {
    EXPECT_EQ(std::string(e.what()), dir.root().string() + ": is a directory");
  }
  EXPECT_TRUE(dir.entries().empty());
}
