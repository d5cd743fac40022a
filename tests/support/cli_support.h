// Helpers of the command-line host's tests: temporary directories, files,
// running the built vemora program, and reading graphs from text.
#ifndef VEMORA_TESTS_CLI_SUPPORT_H
#define VEMORA_TESTS_CLI_SUPPORT_H

#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/graph/LoadedGraph.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace clitest {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vemora-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      std::abort();
    dir = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string path(const std::string &name) const { return (dir / name).string(); }
  const fs::path &root() const { return dir; }
  // The names of the entries of the directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  fs::path dir;
};

inline void writeFile(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Quotes an argument for /bin/sh.
inline std::string shellQuote(const std::string &arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string vemoraPath() {
  return VEMORA_BINARY_DIR "/cli/vemora";
}

// A fresh, empty file in the temporary directory, for capturing output.
inline std::string freshTempFile() {
  std::string pattern = (fs::temp_directory_path() / "vemora-cli-out-XXXXXX").string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    std::abort();
  ::close(fd);
  return pattern;
}

// Runs program with args (each quoted) in the directory cwd, with the
// environment changed by env: "NAME=value" sets, "NAME" alone unsets.
// stdinFile, when not empty, is its standard input, else /dev/null.
inline Outcome runProgram(const std::string &cwd, const std::string &program,
                          const std::vector<std::string> &args,
                          const std::vector<std::string> &env = {},
                          const std::string &stdinFile = "") {
  std::string command = "cd " + shellQuote(cwd) + " && env";
  // env takes its options (-u) before the assignments.
  for (bool assignments : {false, true})
    for (const std::string &change : env)
      if ((change.find('=') != std::string::npos) == assignments)
        command += (assignments ? " " : " -u ") + shellQuote(change);
  command += " " + shellQuote(program);
  for (const std::string &a : args)
    command += " " + shellQuote(a);
  std::string outPath = freshTempFile();
  std::string errPath = freshTempFile();
  command += " <" + shellQuote(stdinFile.empty() ? "/dev/null" : stdinFile);
  command += " >" + shellQuote(outPath) + " 2>" + shellQuote(errPath);
  int raw = std::system(command.c_str());
  Outcome run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return run;
}

// Runs the built program with args in dir; stdinFile as for runProgram.
inline Outcome vemora(const TempDir &dir, const std::vector<std::string> &args,
                      const std::string &stdinFile = "") {
  return runProgram(dir.root().string(), vemoraPath(), args, {}, stdinFile);
}

// Reads an edge list given as text.
inline vmr::graphio::LoadedGraph edgeList(const std::string &text,
                                          std::vector<std::string> *notes = nullptr,
                                          const vmr::graphio::ReadOptions &options = {}) {
  vmr::graphio::EdgeListParser parser(
      "g.edges",
      [notes](const std::string &n) {
        if (notes != nullptr)
          notes->push_back(n);
      },
      options);
  parser.feed(text.data(), text.size());
  return parser.finish();
}

// The graph as "name-name" pairs in edge order, and the names in node order.
inline std::vector<std::string> edgeNames(const vmr::graphio::LoadedGraph &g) {
  std::vector<std::string> out;
  for (vmr::edge e : g.graph->edges())
    out.push_back(std::string(g.name(g.indexOf(g.graph->source(e)))) + "-" +
                  std::string(g.name(g.indexOf(g.graph->target(e)))));
  return out;
}

inline std::vector<std::string> nodeNames(const vmr::graphio::LoadedGraph &g) {
  std::vector<std::string> out;
  for (unsigned int i = 0; i < g.nodeCount(); ++i)
    out.emplace_back(g.name(i));
  return out;
}

// The edges' weights in edge order (the graph was read with weights).
inline std::vector<double> weightsOf(const vmr::graphio::LoadedGraph &g) {
  std::vector<double> out;
  for (vmr::edge e : g.graph->edges())
    out.push_back(g.weights->getEdgeValue(e));
  return out;
}

} // namespace clitest

#endif
