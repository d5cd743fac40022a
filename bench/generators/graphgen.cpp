// graphgen: writes the benchmark graphs as edge lists.
//
//   graphgen KIND [key=value ...] [out=FILE]
//
// KIND and its keys (defaults in brackets; seed [1] for every random kind):
//   planted       nodes edges community [100] mixing [0.2]
//   random        nodes edges                (planted with mixing 1)
//   preferential  nodes attach [5]
//   lfr           nodes degree [20] maxdegree [100] tau1 [2] mincommunity [20]
//                 maxcommunity [100] tau2 [1] mixing [0.3]
//   star          leaves
//   path          nodes
// The random kinds scramble ids and lines (EdgeList.h); star and path are
// written in their natural order. out defaults to standard output. A graph
// is fixed by its command line: the same arguments write the same bytes.
// A summary line (nodes, edges) goes to standard error. Exit status: 0
// written, 1 output failed, 2 bad arguments.
#include "bench/generators/EdgeList.h"
#include "bench/generators/Models.h"
#include "bench/generators/SplitMix.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

class Arguments {
public:
  Arguments(int argc, char **argv) {
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      const std::size_t eq = arg.find('=');
      if (eq == std::string::npos || eq == 0)
        throw std::invalid_argument("expected key=value, got '" + arg + "'");
      values[arg.substr(0, eq)] = arg.substr(eq + 1);
    }
  }

  // Refuses keys the kind does not take (a misspelt key would otherwise be
  // silently ignored and a different graph written).
  void allow(std::set<std::string> keys) const {
    keys.insert("seed");
    keys.insert("out");
    for (const auto &entry : values)
      if (!keys.count(entry.first))
        throw std::invalid_argument("unknown key '" + entry.first + "'");
  }

  std::string text(const std::string &key, const std::string &fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  std::uint64_t integer(const std::string &key, std::uint64_t max) const {
    auto it = values.find(key);
    if (it == values.end())
      throw std::invalid_argument("missing key '" + key + "'");
    char *end = nullptr;
    errno = 0;
    const std::string &s = it->second;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (s.empty() || s[0] == '-' || *end != '\0' || errno != 0 || v > max)
      throw std::invalid_argument("'" + key + "' needs a whole number up to " +
                                  std::to_string(max));
    return v;
  }
  std::uint64_t integer(const std::string &key, std::uint64_t fallback, std::uint64_t max) const {
    return values.count(key) ? integer(key, max) : fallback;
  }
  std::uint32_t count(const std::string &key) const {
    return static_cast<std::uint32_t>(integer(key, maxNodes));
  }
  std::uint32_t count(const std::string &key, std::uint32_t fallback) const {
    return static_cast<std::uint32_t>(integer(key, fallback, maxNodes));
  }
  double real(const std::string &key, double fallback) const {
    auto it = values.find(key);
    if (it == values.end())
      return fallback;
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(it->second.c_str(), &end);
    if (it->second.empty() || *end != '\0' || errno != 0 || !std::isfinite(v))
      throw std::invalid_argument("'" + key + "' needs a number");
    return v;
  }

private:
  // Node ids stay below UINT_MAX, the invalid id of the graphs read back.
  static const std::uint64_t maxNodes = 4000000000ULL;

  std::map<std::string, std::string> values;
};

// The graph of kind; random kinds draw from random and are scrambled.
graphgen::EdgeList build(const std::string &kind, const Arguments &a, graphgen::SplitMix &random) {
  if (kind == "planted" || kind == "random") {
    graphgen::PlantedParameters p;
    if (kind == "planted") {
      a.allow({"nodes", "edges", "community", "mixing"});
      p.communitySize = a.count("community", p.communitySize);
      p.mixing = a.real("mixing", p.mixing);
    } else {
      a.allow({"nodes", "edges"});
      p.mixing = 1;
    }
    p.nodes = a.count("nodes");
    p.edges = a.integer("edges", UINT64_MAX);
    graphgen::EdgeList edges = graphgen::planted(p, random);
    edges.scramble(random);
    return edges;
  }
  if (kind == "preferential") {
    a.allow({"nodes", "attach"});
    graphgen::EdgeList edges =
        graphgen::preferential(a.count("nodes"), a.count("attach", 5), random);
    edges.scramble(random);
    return edges;
  }
  if (kind == "lfr") {
    a.allow(
        {"nodes", "degree", "maxdegree", "tau1", "mincommunity", "maxcommunity", "tau2", "mixing"});
    graphgen::LfrParameters p;
    p.nodes = a.count("nodes");
    p.avgDegree = a.real("degree", p.avgDegree);
    p.maxDegree = a.count("maxdegree", p.maxDegree);
    p.degreeExponent = a.real("tau1", p.degreeExponent);
    p.minCommunity = a.count("mincommunity", p.minCommunity);
    p.maxCommunity = a.count("maxcommunity", p.maxCommunity);
    p.communityExponent = a.real("tau2", p.communityExponent);
    p.mixing = a.real("mixing", p.mixing);
    graphgen::EdgeList edges = graphgen::lfrLike(p, random);
    edges.scramble(random);
    return edges;
  }
  if (kind == "star") {
    a.allow({"leaves"});
    return graphgen::star(a.count("leaves"));
  }
  if (kind == "path") {
    a.allow({"nodes"});
    return graphgen::path(a.count("nodes"));
  }
  throw std::invalid_argument("unknown kind '" + kind + "'");
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: graphgen planted|random|preferential|lfr|star|path "
                         "[key=value ...] [out=FILE]\n");
    return 2;
  }
  try {
    const Arguments arguments(argc, argv);
    graphgen::SplitMix random(arguments.integer("seed", 1, UINT64_MAX));
    const graphgen::EdgeList edges = build(argv[1], arguments, random);

    const std::string outName = arguments.text("out", "-");
    std::FILE *out = outName == "-" ? stdout : std::fopen(outName.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "graphgen: cannot open %s: %s\n", outName.c_str(), std::strerror(errno));
      return 1;
    }
    bool written = edges.write(out);
    if (out != stdout && std::fclose(out) != 0)
      written = false;
    if (!written) {
      std::fprintf(stderr, "graphgen: writing %s failed\n", outName.c_str());
      return 1;
    }
    std::fprintf(stderr, "graphgen %s: %u nodes, %zu edges\n", argv[1], edges.numberOfNodes(),
                 edges.size());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "graphgen: %s\n", e.what());
    return 2;
  }
  return 0;
}
