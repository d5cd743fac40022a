// The typed property's hot paths, as the plug-in uses them once per node and
// pass: getNodeValue (an inline store read) and the virtual setNodeValue
// (bracketed by notifications that cost one test when nobody listens), next
// to the bare store and a std::vector. Also the cost of a value-matching
// graph walk's allocation from the per-thread pool against the general heap.
//
// Arguments: the number of nodes n. Node ids are read in a shuffled order
// with a fixed seed, like the plug-in's shuffled passes; "per_op" is the time
// per read or write.
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/GraphIterator.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<vmr::node> shuffledNodes(unsigned int n) {
  std::vector<vmr::node> nodes;
  for (unsigned int i = 0; i < n; ++i)
    nodes.push_back(vmr::node(i));
  std::shuffle(nodes.begin(), nodes.end(), std::mt19937(12345u));
  return nodes;
}

void perOp(benchmark::State &state, std::size_t opsPerIteration) {
  state.counters["per_op"] =
      benchmark::Counter(double(opsPerIteration) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A labelled graph: every node holds its id, as after the plug-in's start.
struct Labelled {
  explicit Labelled(unsigned int n) : graph(vmr::newGraph()), labels(graph.get()) {
    graph->addNodes(n);
    for (unsigned int i = 0; i < n; ++i)
      labels.setNodeValue(vmr::node(i), double(i));
  }
  std::unique_ptr<vmr::Graph> graph;
  vmr::DoubleProperty labels;
};

struct Silent : vmr::Observable {};

void BM_PropertyRead(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  Labelled l(n);
  const std::vector<vmr::node> order = shuffledNodes(n);
  for (auto _ : state) {
    double sum = 0;
    for (vmr::node v : order)
      sum += l.labels.getNodeValue(v);
    benchmark::DoNotOptimize(sum);
  }
  perOp(state, n);
}

void BM_StoreRead(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  vmr::MutableContainer<double> store;
  for (unsigned int i = 0; i < n; ++i)
    store.set(i, double(i));
  const std::vector<vmr::node> order = shuffledNodes(n);
  for (auto _ : state) {
    double sum = 0;
    for (vmr::node v : order)
      sum += store.get(v.id);
    benchmark::DoNotOptimize(sum);
  }
  perOp(state, n);
}

void BM_VectorRead(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::vector<double> values(n);
  std::iota(values.begin(), values.end(), 0.0);
  const std::vector<vmr::node> order = shuffledNodes(n);
  for (auto _ : state) {
    double sum = 0;
    for (vmr::node v : order)
      sum += values[v.id];
    benchmark::DoNotOptimize(sum);
  }
  perOp(state, n);
}

// Writes through the virtual operation, as the plug-in's label updates do;
// range(1) = 1 adds one listener, which then receives two events per write.
void BM_PropertyWrite(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  Labelled l(n);
  Silent listener;
  if (state.range(1) == 1)
    l.labels.addListener(&listener);
  vmr::AbstractProperty<vmr::DoubleType, vmr::DoubleType, vmr::NumericProperty> &virtualLabels =
      l.labels;
  const std::vector<vmr::node> order = shuffledNodes(n);
  double shift = 0;
  for (auto _ : state) {
    shift += 1;
    for (vmr::node v : order)
      virtualLabels.setNodeValue(v, double(v.id) + shift);
    benchmark::ClobberMemory();
  }
  perOp(state, n);
}

void BM_StoreWrite(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  vmr::MutableContainer<double> store;
  for (unsigned int i = 0; i < n; ++i)
    store.set(i, double(i));
  const std::vector<vmr::node> order = shuffledNodes(n);
  double shift = 0;
  for (auto _ : state) {
    shift += 1;
    for (vmr::node v : order)
      store.set(v.id, double(v.id) + shift);
    benchmark::ClobberMemory();
  }
  perOp(state, n);
}

// The storage of a value-matching walk: a pooled slot against operator new
// of an object of the same size.
struct SameSize {
  alignas(vmr::SGraphNodeIterator<double>) char bytes[sizeof(vmr::SGraphNodeIterator<double>)];
};

void BM_PooledSlot(benchmark::State &state) {
  for (auto _ : state) {
    void *p =
        vmr::SGraphNodeIterator<double>::operator new(sizeof(vmr::SGraphNodeIterator<double>));
    benchmark::DoNotOptimize(p);
    vmr::SGraphNodeIterator<double>::operator delete(p);
  }
}

void BM_HeapSlot(benchmark::State &state) {
  for (auto _ : state) {
    SameSize *p = new SameSize;
    benchmark::DoNotOptimize(p);
    delete p;
  }
}

} // namespace

BENCHMARK(BM_PropertyRead)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_StoreRead)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_VectorRead)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_PropertyWrite)->Args({1 << 16, 0})->Args({1 << 16, 1})->Args({1 << 20, 0});
BENCHMARK(BM_StoreWrite)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_PooledSlot);
BENCHMARK(BM_HeapSlot);
