// Reading edge lists: the edge-list reader against what bounds it.
//
// On one generated SNAP-style text (random integer names, tab-separated,
// sources in random order or sorted as SNAP files are) it times
// - LineScan: finding the line ends and separators alone, the floor for any
//   reader of the format;
// - NameTable: the line scan plus each name inserted into the name table,
//   one after the other (the reader batches them and prefetches);
// - NameBatch: the names alone entering the table in the reader's batches
//   (about 3.5 million names each, in runs of a block's names), on the
//   given number of threads, the step that numbers a batch's new names
//   included;
// - GraphOnly: adding the same edges to a fresh vmr::Graph with no text at all,
//   as the reader does (the pairs gathered, then one bulk addition), the
//   host graph's share;
// - Reader: the whole reader, text to LoadedGraph, on the given number of
//   threads (the last argument; 0: all the processors).
// Arguments: edges, nodes, sorted (0/1)[, threads]. Bytes/s counts the text's
// bytes.
#include "graphio/edgelist/EdgeListReader.h"
#include "graphio/graph/NameTable.h"

#include <vemora/Graph.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Input {
  std::string text;
  std::vector<std::pair<unsigned int, unsigned int>> edges; // by order of first appearance
  unsigned int nodes = 0;
};

const Input &input(unsigned int nbEdges, unsigned int nbNodes, bool sorted) {
  static std::string key;
  static Input cached;
  std::string wanted =
      std::to_string(nbEdges) + "/" + std::to_string(nbNodes) + "/" + (sorted ? "s" : "r");
  if (key == wanted)
    return cached;
  key = wanted;
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<unsigned int> pick(0, nbNodes - 1);
  std::vector<std::pair<unsigned int, unsigned int>> raw(nbEdges);
  for (auto &e : raw)
    e = {pick(rng), pick(rng)};
  if (sorted)
    std::sort(raw.begin(), raw.end());
  cached = Input();
  cached.text = "# generated\n# FromNodeId\tToNodeId\n";
  std::vector<unsigned int> index(nbNodes, ~0u);
  for (const auto &[s, t] : raw) {
    cached.text += std::to_string(s) + '\t' + std::to_string(t) + '\n';
    for (unsigned int v : {s, t})
      if (index[v] == ~0u)
        index[v] = cached.nodes++;
    cached.edges.emplace_back(index[s], index[t]);
  }
  return cached;
}

void setCounters(benchmark::State &state, const Input &in) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(in.text.size()));
  state.counters["MB"] = static_cast<double>(in.text.size()) / 1e6;
}

// Calls f(source, target) for each edge line.
template <typename F> void scan(const std::string &text, F f) {
  const char *p = text.data();
  const char *end = p + text.size();
  while (p < end) {
    const char *nl =
        static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (nl == nullptr)
      nl = end;
    if (*p != '#') {
      const char *tab =
          static_cast<const char *>(std::memchr(p, '\t', static_cast<std::size_t>(nl - p)));
      f(std::string_view(p, static_cast<std::size_t>(tab - p)),
        std::string_view(tab + 1, static_cast<std::size_t>(nl - tab - 1)));
    }
    p = nl + 1;
  }
}

void LineScan(benchmark::State &state) {
  const Input &in = input(state.range(0), state.range(1), state.range(2) != 0);
  for (auto _ : state) {
    std::size_t total = 0;
    scan(in.text, [&](std::string_view s, std::string_view t) { total += s.size() + t.size(); });
    benchmark::DoNotOptimize(total);
  }
  setCounters(state, in);
}

void NameTable(benchmark::State &state) {
  const Input &in = input(state.range(0), state.range(1), state.range(2) != 0);
  for (auto _ : state) {
    vmr::graphio::NameTable names;
    scan(in.text, [&](std::string_view s, std::string_view t) {
      names.insert(s);
      names.insert(t);
    });
    benchmark::DoNotOptimize(names.size());
  }
  setCounters(state, in);
}

void NameBatch(benchmark::State &state) {
  const Input &in = input(state.range(0), state.range(1), state.range(2) != 0);
  const int threads = static_cast<int>(state.range(3));
  std::vector<vmr::graphio::NameRef> refs;
  scan(in.text, [&](std::string_view s, std::string_view t) {
    for (std::string_view n : {s, t})
      refs.push_back({n.data(), static_cast<std::uint32_t>(n.size()),
                      static_cast<std::uint32_t>(vmr::graphio::hashName(n))});
  });
  constexpr std::size_t batchNames = std::size_t(7) << 19, runNames = std::size_t(1) << 14;
  std::vector<std::vector<vmr::graphio::NameTable::Run>> batches;
  for (std::size_t at = 0; at < refs.size(); at += batchNames) {
    batches.emplace_back();
    for (std::size_t r = at; r < std::min(refs.size(), at + batchNames); r += runNames)
      batches.back().emplace_back(refs.data() + r,
                                  std::min({runNames, refs.size() - r, at + batchNames - r}));
  }
  std::vector<unsigned int> indices(batchNames);
  for (auto _ : state) {
    vmr::graphio::NameTable names;
    names.expectNames(in.edges.size());
    for (const auto &runs : batches)
      names.insertBatch(runs, indices.data(), threads);
    benchmark::DoNotOptimize(names.size());
  }
  setCounters(state, in);
}

void GraphOnly(benchmark::State &state) {
  const Input &in = input(state.range(0), state.range(1), state.range(2) != 0);
  for (auto _ : state) {
    std::unique_ptr<vmr::Graph> g(vmr::newGraph());
    std::vector<vmr::node> nodes = g->addNodes(in.nodes);
    std::vector<std::pair<vmr::node, vmr::node>> ends;
    for (const auto &[s, t] : in.edges)
      ends.emplace_back(nodes[s], nodes[t]);
    g->addEdges(std::move(ends));
    benchmark::DoNotOptimize(g->numberOfEdges());
  }
  setCounters(state, in);
}

void Reader(benchmark::State &state) {
  const Input &in = input(state.range(0), state.range(1), state.range(2) != 0);
  for (auto _ : state) {
    vmr::graphio::EdgeListSettings settings;
    settings.threads = static_cast<int>(state.range(3));
    vmr::graphio::EdgeListParser parser("bench.edges", nullptr, {}, settings);
    // The reader is fed in the blocks readEdgeList reads.
    constexpr std::size_t block = std::size_t(1) << 20;
    for (std::size_t at = 0; at < in.text.size(); at += block)
      parser.feed(in.text.data() + at, std::min(block, in.text.size() - at));
    vmr::graphio::LoadedGraph g = parser.finish();
    benchmark::DoNotOptimize(g.nodeCount());
  }
  setCounters(state, in);
}

void sizes(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int sorted : {1, 0}) {
    b->Args({1000000, 250000, sorted});
    b->Args({8000000, 2000000, sorted}); // about 120 MB of text
  }
}

} // namespace

BENCHMARK(LineScan)->Apply(sizes);
BENCHMARK(NameTable)->Apply(sizes);
BENCHMARK(GraphOnly)->Apply(sizes);
void readerSizes(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int sorted : {1, 0})
    for (int threads : {1, 2, 0}) {
      b->Args({1000000, 250000, sorted, threads});
      b->Args({8000000, 2000000, sorted, threads});
    }
}

BENCHMARK(Reader)->Apply(readerSizes);
void batchSizes(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  for (int threads : {1, 4, 12})
    b->Args({10000000, 1000000, 0, threads});
}
BENCHMARK(NameBatch)->Apply(batchSizes);
