// The Debian packages: built with `cpack -G DEB` from this build tree once
// for the suite, then read with dpkg-deb: vemora's control fields, its contents
// (program, man page, core library, every plug-in, headers, CMake package),
// vemora-mpi's (the MPI program alone, when it is built),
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

// One cpack run serves every test: the static members are filled before the first test and only
// read afterwards, and the CMake consumer builds in a subdirectory of its own. A new test should
// leave the unpacked tree unchanged, since later tests use the same one.
class DebianPackage : public ::testing::Test {
protected:
  // Records failures instead of asserting: when cpack fails, the early return leaves deb empty,
  // and SetUp then fails each test with the build log.
  static void SetUpTestSuite() {
    scratch = std::make_unique<TempDir>();
    // cpack reads CPackConfig.cmake from its working directory, hence the build tree as cwd, while
    // -B sends the packages to the scratch directory.
    Outcome built =
        run(VEMORA_BINARY_DIR, VEMORA_CPACK_COMMAND, {"-G", "DEB", "-B", scratch->path("package")});
    buildLog = built.out + built.err;
    if (built.status != 0)
      return;
    for (const auto &e : fs::directory_iterator(scratch->path("package"))) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 is a prefix test. The underscore ends the package name in a Debian
      // file name, so vemora-mpi_5.0.0_amd64.deb does not match here.
      if (name.rfind("vemora_", 0) == 0 && e.path().extension() == ".deb")
        deb = e.path().string();
      // mpiDeb stays empty when there is no such package; only the MPI test decides whether that
      // is an error.
      if (name.rfind("vemora-mpi_", 0) == 0 && e.path().extension() == ".deb")
        mpiDeb = e.path().string();
    }
    // Extracting with -x installs nothing and needs no root rights. The outcome is kept in a flag
    // so that only the tests using the tree depend on it.
    if (!deb.empty())
      unpacked = run("/", "dpkg-deb", {"-x", deb, scratch->path("root")}).status == 0;
  }
  static void TearDownTestSuite() { scratch.reset(); }

  // A fatal failure in SetUp keeps the test body from running, so the tests can use deb without
  // checking it.
  void SetUp() override { ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << buildLog; }

  // The default argument is evaluated at each call, so it yields the path found by SetUpTestSuite,
  // not the empty initial string.
  static std::string field(const std::string &name, const std::string &package = deb) {
    Outcome r = run("/", "dpkg-deb", {"--field", package, name});
    EXPECT_EQ(r.status, 0) << r.err;
    // Drops the trailing newline: "5.0.0\n" gives last index 4, hence length 5. For empty output
    // npos + 1 wraps to 0 and the result is empty.
    return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
  }

  static std::string root() { return scratch->path("root"); }

  static std::unique_ptr<TempDir> scratch;
  static std::string buildLog, deb, mpiDeb;
  static bool unpacked;
};

std::unique_ptr<TempDir> DebianPackage::scratch;
std::string DebianPackage::buildLog, DebianPackage::deb, DebianPackage::mpiDeb;
bool DebianPackage::unpacked = false;

TEST_F(DebianPackage, NamesItselfAndTheLibrariesItNeeds) {
  EXPECT_EQ(field("Package"), "vemora");
  EXPECT_EQ(field("Version"), "5.0.0");
  // The architecture comes from the package itself, so the expected name holds on any machine,
  // such as vemora_5.0.0_amd64.deb.
  EXPECT_EQ(fs::path(deb).filename().string(), "vemora_5.0.0_" + field("Architecture") + ".deb");
  // An entry ending in " (" must carry a version bound, as in "libc6 (>= 2.34)"; the entries
  // without it match with or without one.
  std::string depends = field("Depends");
  // From dpkg-shlibdeps: the C and C++ run-times, OpenMP's and pugixml's,
  // and the drawing's Graphviz and cairo.
  for (const char *package : {"libc6 (", "libstdc++6 (", "libgcc-s1 (", "libgomp1 (",
                              "libpugixml1v5 (", "libgvc6", "libcgraph6", "libcairo2 ("})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " not in " << depends;
  EXPECT_FALSE(field("Maintainer").empty());
  EXPECT_FALSE(field("Description").empty());
  // The MPI program is a package of its own: vemora needs no MPI library.
  EXPECT_EQ(depends.find("mpi"), std::string::npos) << depends;
}

// vemora-mpi, when built: the program alone, needing vemora of the same
// version (for the core library) and the MPI library it was built with.
TEST_F(DebianPackage, PutsTheMpiProgramInAPackageOfItsOwn) {
  // A package that appears without MPI is an error, so this is checked before the skip.
  if (!VEMORA_WITH_MPI) {
    EXPECT_TRUE(mpiDeb.empty()) << mpiDeb;
    GTEST_SKIP() << "built without MPI";
  }
  ASSERT_FALSE(mpiDeb.empty()) << "cpack made no vemora-mpi package:\n" << buildLog;
  EXPECT_EQ(field("Package", mpiDeb), "vemora-mpi");
  EXPECT_EQ(fs::path(mpiDeb).filename().string(),
            "vemora-mpi_5.0.0_" + field("Architecture", mpiDeb) + ".deb");
  const std::string depends = field("Depends", mpiDeb);
  EXPECT_NE(depends.find("vemora (= 5.0.0)"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libopenmpi"), std::string::npos) << depends;
  Outcome listing = run("/", "dpkg-deb", {"--contents", mpiDeb});
  ASSERT_EQ(listing.status, 0) << listing.err;
  // The leading space and the newline make the whole path match, not just a part of a longer one.
  EXPECT_NE(listing.out.find(" ./usr/bin/vemora-mpi\n"), std::string::npos) << listing.out;
  EXPECT_EQ(listing.out.find("libvemora-core"), std::string::npos) << listing.out;
  Outcome main = run("/", "dpkg-deb", {"--contents", deb});
  EXPECT_EQ(main.out.find("vemora-mpi"), std::string::npos) << main.out;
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
  // Reading the build directory makes a newly added plug-in required here without a change to this
  // list.
  for (const auto &e : fs::directory_iterator(VEMORA_PLUGIN_BUILD_DIR))
    if (e.path().extension() == ".so")
      wanted.push_back("./usr/lib/vemora/plugins/" + e.path().filename().string());
  // A file's line ends after its path, a symbolic link's continues with " -> " and the target.
  // Without these endings libvemora-core.so would be found inside libvemora-core.so.5.
  for (const std::string &path : wanted)
    EXPECT_TRUE(listing.out.find(" " + path + "\n") != std::string::npos ||
                listing.out.find(" " + path + " -> ") != std::string::npos)
        << path << " not in the package:\n"
        << listing.out;
}

TEST_F(DebianPackage, UnpackedRunsTheExampleFromAnyWorkingDirectory) {
  ASSERT_TRUE(unpacked);
  TempDir builtDir;
  // The build tree's program gives the reference output; the fixed seed makes the runs comparable.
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
  // Comparing parsed JSON ignores spacing and key order, but array order still counts.
  EXPECT_EQ(nlohmann::json::parse(listing.out), nlohmann::json::parse(builtListing.out));
}

TEST_F(DebianPackage, AnOutsideProjectBuildsAgainstTheUnpackedCMakePackage) {
  ASSERT_TRUE(unpacked);
  std::string build = scratch->path("consumer");
  // CMAKE_PREFIX_PATH lets find_package search the unpacked usr directory, as nothing is installed
  // on the system.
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
