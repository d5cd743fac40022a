// The Debian package: built with `cpack -G DEB` from this build tree once
// for the suite, then read with dpkg-deb: its control fields, its contents
// (program, man page, core library, every plug-in, headers, CMake package),
// and the tree unpacked with `dpkg-deb -x` into a scratch directory, where
// the program runs the example from other working directories and an outside
// project builds against the CMake package.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <set>

using clitest::Outcome;
using clitest::readFile;
using clitest::runProgram;
using clitest::TempDir;
namespace fs = clitest::fs;

namespace {

const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";

Outcome run(const std::string &cwd, const std::string &program,
            const std::vector<std::string> &args) {
  return runProgram(cwd, program, args, {"VEMORA_PLUGIN_PATH"});
}

class DebianPackage : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    scratch = std::make_unique<TempDir>();
    Outcome built =
        run(VEMORA_BINARY_DIR, VEMORA_CPACK_COMMAND, {"-G", "DEB", "-B", scratch->path("package")});
    buildLog = built.out + built.err;
    if (built.status != 0)
      return;
    for (const auto &e : fs::directory_iterator(scratch->path("package")))
      if (e.path().extension() == ".deb")
        deb = e.path().string();
    if (!deb.empty())
      unpacked = run("/", "dpkg-deb", {"-x", deb, scratch->path("root")}).status == 0;
  }
  static void TearDownTestSuite() { scratch.reset(); }

  void SetUp() override { ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << buildLog; }

  static std::string field(const std::string &name) {
    Outcome r = run("/", "dpkg-deb", {"--field", deb, name});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
  }

  static std::string root() { return scratch->path("root"); }

  static std::unique_ptr<TempDir> scratch;
  static std::string buildLog, deb;
  static bool unpacked;
};

std::unique_ptr<TempDir> DebianPackage::scratch;
std::string DebianPackage::buildLog, DebianPackage::deb;
bool DebianPackage::unpacked = false;

TEST_F(DebianPackage, NamesItselfAndTheLibrariesItNeeds) {
  EXPECT_EQ(field("Package"), "vemora");
  EXPECT_EQ(field("Version"), "5.0.0");
  EXPECT_EQ(fs::path(deb).filename().string(), "vemora_5.0.0_" + field("Architecture") + ".deb");
  std::string depends = field("Depends");
  // From dpkg-shlibdeps: the C and C++ run-times, OpenMP's and pugixml's,
  // and the drawing's Graphviz and cairo.
  for (const char *package : {"libc6 (", "libstdc++6 (", "libgcc-s1 (", "libgomp1 (",
                              "libpugixml1v5 (", "libgvc6", "libcgraph6", "libcairo2 ("})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " not in " << depends;
  EXPECT_FALSE(field("Maintainer").empty());
  EXPECT_FALSE(field("Description").empty());
}

TEST_F(DebianPackage, HoldsTheProgramLibraryPluginsHeadersAndCMakePackage) {
  Outcome listing = run("/", "dpkg-deb", {"--contents", deb});
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::vector<std::string> wanted = {"./usr/bin/vemora",
                                     "./usr/lib/libvemora-core.so.5",
                                     "./usr/lib/libvemora-core.so",
                                     "./usr/include/vemora/Graph.h",
                                     "./usr/include/vemora/cxx/MutableContainer.cxx",
                                     "./usr/lib/cmake/vemora/vemoraConfig.cmake",
                                     "./usr/lib/cmake/vemora/vemoraConfigVersion.cmake"};
  if (!std::string(VEMORA_MAN_PAGE).empty())
    wanted.push_back("./usr/share/man/man1/vemora.1.gz");
  for (const auto &e : fs::directory_iterator(VEMORA_PLUGIN_BUILD_DIR))
    if (e.path().extension() == ".so")
      wanted.push_back("./usr/lib/vemora/plugins/" + e.path().filename().string());
  for (const std::string &path : wanted)
    EXPECT_TRUE(listing.out.find(" " + path + "\n") != std::string::npos ||
                listing.out.find(" " + path + " -> ") != std::string::npos)
        << path << " not in the package:\n"
        << listing.out;
}

TEST_F(DebianPackage, UnpackedRunsTheExampleFromAnyWorkingDirectory) {
  ASSERT_TRUE(unpacked);
  TempDir builtDir;
  Outcome built = clitest::vemora(builtDir, {"communities", karate, "--seed", "1", "-q"});
  ASSERT_EQ(built.status, 0) << built.err;
  std::string program = root() + "/usr/bin/vemora";
  for (const std::string &cwd : {scratch->root().string(), std::string("/")}) {
    Outcome r = run(cwd, program, {"communities", karate, "--seed", "1", "-q"});
    EXPECT_EQ(r.status, 0) << cwd << ": " << r.err;
    EXPECT_EQ(r.out, built.out) << cwd;
  }
  Outcome listing = run("/", program, {"plugins", "--json"});
  ASSERT_EQ(listing.status, 0) << listing.err;
  Outcome builtListing = clitest::vemora(builtDir, {"plugins", "--json"});
  EXPECT_EQ(nlohmann::json::parse(listing.out), nlohmann::json::parse(builtListing.out));
}

TEST_F(DebianPackage, AnOutsideProjectBuildsAgainstTheUnpackedCMakePackage) {
  ASSERT_TRUE(unpacked);
  std::string build = scratch->path("consumer");
  Outcome configure = run("/", VEMORA_CMAKE_COMMAND,
                          {"-S", VEMORA_SOURCE_DIR "/tests/cli/consumer", "-B", build, "-G",
                           VEMORA_CMAKE_GENERATOR, "-DCMAKE_PREFIX_PATH=" + root() + "/usr"});
  ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
  Outcome compile = run("/", VEMORA_CMAKE_COMMAND, {"--build", build});
  ASSERT_EQ(compile.status, 0) << compile.out << compile.err;
  Outcome consumer = run("/", build + "/consumer", {});
  EXPECT_EQ(consumer.status, 0) << consumer.err;
  EXPECT_EQ(consumer.out, "consumer ok\n");
}

} // namespace
