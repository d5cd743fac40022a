// The installed program: `cmake --install` under a fresh prefix, then the
// program run from other working directories, with the tree moved elsewhere,
// with VEMORA_PLUGIN_PATH, and without its plug-ins. It must find its core
// library and its plug-ins from where it lies, and name every directory it
// searched when it finds no plug-in.
#include "tests/support/cli_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using clitest::Outcome;
using clitest::readFile;
using clitest::runProgram;
using clitest::TempDir;
using Names = std::vector<std::string>;
namespace fs = clitest::fs;

namespace {

// These tests install the built program into a new scratch prefix for each test and check what it
// prints, its exit status and the files it leaves. The fixture performs the install, then the test
// bodies start the installed binary through run(), which controls the plug-in variable. Where a
// reference is needed, it comes from the build itself: the output of the built program, or the
// modules in its plug-in directory. Two tests alter the installed tree, which is harmless to the
// others because no prefix is shared.
const std::string karate = VEMORA_SOURCE_DIR "/examples/karate.edges";

// Runs with VEMORA_PLUGIN_PATH unset unless env sets it.
Outcome run(const std::string &cwd, const std::string &program,
            const std::vector<std::string> &args, std::vector<std::string> env = {}) {
  // The bare name goes in front so that a caller's NAME=value entry comes after it and can still
  // set the variable.
  env.insert(env.begin(), "VEMORA_PLUGIN_PATH");
  return runProgram(cwd, program, args, env);
}

std::vector<std::string> pluginNames(const Outcome &listing) {
  std::vector<std::string> names;
  // parse() throws on text that is not JSON, so callers assert the exit status first. The
  // listing's order is kept, and tests compare it.
  for (const auto &p : nlohmann::json::parse(listing.out))
    names.push_back(p["name"]);
  return names;
}

// The plug-in modules the build made, by file name.
std::vector<std::string> builtPluginFiles() {
  std::vector<std::string> files;
  for (const auto &e : fs::directory_iterator(VEMORA_PLUGIN_BUILD_DIR))
    if (e.path().extension() == ".so")
      files.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so both this list and the installed one are sorted
  // before they are compared.
  std::sort(files.begin(), files.end());
  return files;
}

class Installed : public ::testing::Test {
protected:
  // A prefix with a space in its name, as a user's directory may have.
  void SetUp() override {
    prefix = (scratch.root() / "fresh prefix").string();
    Outcome install = run(scratch.root().string(), VEMORA_CMAKE_COMMAND,
                          {"--install", VEMORA_BINARY_DIR, "--prefix", prefix});
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // half-installed tree.
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    fs::create_directory(scratch.path("elsewhere"));
  }
  // Built from prefix at each call, so it no longer points at the binary once a test has renamed
  // that directory.
  std::string program() const { return prefix + "/bin/vemora"; }

  TempDir scratch;
  std::string prefix;
};

TEST_F(Installed, RunsTheExampleFromAnyWorkingDirectory) {
  TempDir builtDir;
  // The built program's table is the reference. The same fixed seed is used in the runs below, so
  // the outputs can be compared byte for byte.
  Outcome built = clitest::vemora(builtDir, {"communities", karate, "--seed", "1", "-q"});
  ASSERT_EQ(built.status, 0) << built.err;
  for (const std::string &cwd : {scratch.path("elsewhere"), std::string("/"), prefix + "/bin"}) {
    Outcome r = run(cwd, program(), {"communities", karate, "--seed", "1", "-q"});
    EXPECT_EQ(r.status, 0) << cwd << ": " << r.err;
    EXPECT_EQ(r.out, built.out) << cwd;
  }
  Outcome listing = run("/", program(), {"plugins", "--json"});
  ASSERT_EQ(listing.status, 0) << listing.err;
  EXPECT_EQ(listing.err, "");
  Outcome builtListing = clitest::vemora(builtDir, {"plugins", "--json"});
  EXPECT_EQ(pluginNames(listing), pluginNames(builtListing));
}

TEST_F(Installed, HoldsEveryPluginTheBuildMadeAndTheManPage) {
  std::vector<std::string> installed;
  // Every entry is taken, whatever its extension, so a stray file in the installed directory fails
  // the comparison as surely as a lost plug-in.
  for (const auto &e : fs::directory_iterator(prefix + "/lib/vemora/plugins"))
    installed.push_back(e.path().filename().string());
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(installed, builtPluginFiles());
  if (std::string(VEMORA_MAN_PAGE).empty())
    GTEST_SKIP() << "built without the man page (VEMORA_MAN=OFF)";
  // The macro must be a string literal, since ".gz" is joined to it at compile time. The
  // compressed bytes themselves are compared.
  EXPECT_EQ(readFile(prefix + "/share/man/man1/vemora.1.gz"), readFile(VEMORA_MAN_PAGE ".gz"));
}

TEST_F(Installed, WorksMovedToAnotherPlace) {
  std::string moved = scratch.path("moved/deeper");
  // Only the parent is created: rename needs it to exist, while "deeper" is the new name of the
  // prefix itself.
  fs::create_directories(scratch.path("moved"));
  fs::rename(prefix, moved);
  Outcome r = run(scratch.path("elsewhere"), moved + "/bin/vemora",
                  {"communities", karate, "--seed", "1", "-o", "r.tsv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind with position 0 can match only at the start, so this is a prefix test: the header, then
  // node 0 as the first row.
  EXPECT_EQ(readFile(scratch.path("elsewhere/r.tsv")).rfind("node\tcommunity\n0\t", 0), 0u);
}

TEST_F(Installed, WithoutPluginsNamesEveryDirectorySearched) {
  fs::remove_all(prefix + "/lib/vemora/plugins");
  fs::create_directory(scratch.path("empty"));
  std::string pluginDir = prefix + "/lib/vemora/plugins";
  // Empty entries are skipped; a missing directory is searched and named.
  std::string path = scratch.path("empty") + "::/no/such/plugins:";
  // Split at its colons, the value gives the empty directory, an empty entry, /no/such/plugins and
  // another empty entry. Two directories remain, and the installed one, removed above, is expected
  // third.
  Outcome r = run(scratch.path("elsewhere"), program(), {"communities", karate},
                  {"VEMORA_PLUGIN_PATH=" + path});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "vemora: no plug-in named 'Parallel Label Propagation' is loaded: no plug-in "
                   "was found in '" +
                       scratch.path("empty") + "', '/no/such/plugins', '" + pluginDir +
                       "' (VEMORA_PLUGIN_PATH adds directories, --plugins names others)\n");
  EXPECT_EQ(r.out, "");

  // Without an env argument the variable is unset, so only the installed directory is named.
  // Listing nothing still exits with 0, unlike the run above, which needed a plug-in and exits
  // with 3.
  Outcome listing = run(scratch.path("elsewhere"), program(), {"plugins"});
  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(listing.out, "");
  EXPECT_EQ(listing.err, "vemora: no plug-in was found in '" + pluginDir +
                             "' (VEMORA_PLUGIN_PATH adds directories, --plugins names others)\n");
}

TEST_F(Installed, PluginPathAddsDirectoriesBeforeTheInstalledOnes) {
  Outcome r = run(scratch.path("elsewhere"), program(), {"plugins", "--json"},
                  {std::string("VEMORA_PLUGIN_PATH=") + VEMORA_CLI_TEST_PLUGIN_DIR});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names = pluginNames(r);
  // Guards the begin() + 5 below, and asks for at least one plug-in beyond the five test ones.
  ASSERT_GE(names.size(), 6u);
  EXPECT_EQ(Names(names.begin(), names.begin() + 5),
            (Names{"Half Degree", "Refusing Measure", "Throwing Measure", "Starving Measure",
                   "Plain Algorithm"}));
  EXPECT_NE(std::find(names.begin(), names.end(), "Label Propagation"), names.end());

  // --plugins replaces both the variable's directories and the defaults.
  Outcome given = run(scratch.path("elsewhere"), program(),
                      {"plugins", "--json", "--plugins", prefix + "/lib/vemora/plugins"},
                      {std::string("VEMORA_PLUGIN_PATH=") + VEMORA_CLI_TEST_PLUGIN_DIR});
  ASSERT_EQ(given.status, 0) << given.err;
  names = pluginNames(given);
  EXPECT_EQ(std::find(names.begin(), names.end(), "Half Degree"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Label Propagation"), names.end());
}

} // namespace
