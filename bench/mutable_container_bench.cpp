// Reads and writes of the value store in its dense and sparse forms, for
// bool and double, next to the standard containers each form stands for:
// std::deque and std::vector for the dense array, std::unordered_map for the
// sparse map. Every benchmark walks the same index list, in ascending or in
// shuffled order, and reports the time per operation ("per_op").
//
// Reads fold the values into an integer, so that the loop keeps its running
// total in a register whatever the compiler makes of the store's slow paths;
// StoreDenseGetSum and DequeGetSum sum doubles instead.
//
// Arguments: the number of values n, then the index order (0 ascending,
// 1 shuffled). Dense stores hold indices 0..n-1; sparse ones hold n indices
// spaced by SPARSE_STRIDE, far below either store's density threshold.
#include <vemora/MutableContainer.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr unsigned int SPARSE_STRIDE = 64;

// A non-default value for index i: true, or a double other than 0.
template <typename T> T valueAt(unsigned int i);
template <> bool valueAt<bool>(unsigned int) {
  return true;
}
template <> double valueAt<double>(unsigned int i) {
  return double(i % 1000) + 1.0;
}

// The walk: n indices (times stride), ascending or shuffled with a fixed seed.
std::vector<unsigned int> walk(const benchmark::State &state, unsigned int stride) {
  std::vector<unsigned int> indices(static_cast<std::size_t>(state.range(0)));
  std::iota(indices.begin(), indices.end(), 0u);
  for (unsigned int &i : indices)
    i *= stride;
  if (state.range(1) == 1)
    std::shuffle(indices.begin(), indices.end(), std::mt19937(12345u));
  return indices;
}

void perOp(benchmark::State &state, std::size_t opsPerIteration) {
  state.counters["per_op"] =
      benchmark::Counter(double(opsPerIteration) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename T>
void fillStore(vmr::MutableContainer<T> &store, unsigned int n, unsigned int stride) {
  for (unsigned int i = 0; i < n; ++i)
    store.set(i * stride, valueAt<T>(i * stride));
}

// Accumulates what is read so that no read can be dropped.
template <typename T> struct Sink {
  std::uint64_t total = 0;
  void add(T v) { total += static_cast<std::uint64_t>(v); }
};

// ---------------------------------------------------------------- reads

template <typename T> void StoreDenseGet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  vmr::MutableContainer<T> store;
  fillStore(store, unsigned(indices.size()), 1);
  for (auto _ : state) {
    Sink<T> sink;
    for (unsigned int i : indices)
      sink.add(store.get(i));
    benchmark::DoNotOptimize(sink.total);
  }
  perOp(state, indices.size());
}

template <typename T> void DequeGet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  std::deque<T> data;
  for (std::size_t i = 0; i < indices.size(); ++i)
    data.push_back(valueAt<T>(unsigned(i)));
  for (auto _ : state) {
    Sink<T> sink;
    for (unsigned int i : indices)
      sink.add(data[i]);
    benchmark::DoNotOptimize(sink.total);
  }
  perOp(state, indices.size());
}

template <typename T> void VectorGet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  std::vector<T> data;
  for (std::size_t i = 0; i < indices.size(); ++i)
    data.push_back(valueAt<T>(unsigned(i)));
  for (auto _ : state) {
    Sink<T> sink;
    for (unsigned int i : indices)
      sink.add(data[i]);
    benchmark::DoNotOptimize(sink.total);
  }
  perOp(state, indices.size());
}

// The same reads summed as doubles: the running sum lives in a floating
// register, which g++ keeps in memory across the loop when the loop body can
// reach a call (the store's sparse and error paths), so this pair shows what
// that costs next to a loop with no call at all.
void StoreDenseGetSum(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  vmr::MutableContainer<double> store;
  fillStore(store, unsigned(indices.size()), 1);
  for (auto _ : state) {
    double sum = 0.0;
    for (unsigned int i : indices)
      sum += store.get(i);
    benchmark::DoNotOptimize(sum);
  }
  perOp(state, indices.size());
}

void DequeGetSum(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  std::deque<double> data;
  for (std::size_t i = 0; i < indices.size(); ++i)
    data.push_back(valueAt<double>(unsigned(i)));
  for (auto _ : state) {
    double sum = 0.0;
    for (unsigned int i : indices)
      sum += data[i];
    benchmark::DoNotOptimize(sum);
  }
  perOp(state, indices.size());
}

template <typename T> void StoreSparseGet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, SPARSE_STRIDE);
  vmr::MutableContainer<T> store;
  fillStore(store, unsigned(indices.size()), SPARSE_STRIDE);
  for (auto _ : state) {
    Sink<T> sink;
    for (unsigned int i : indices)
      sink.add(store.get(i));
    benchmark::DoNotOptimize(sink.total);
  }
  perOp(state, indices.size());
}

template <typename T> void UnorderedMapGet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, SPARSE_STRIDE);
  std::unordered_map<unsigned int, T> data;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const unsigned int index = unsigned(i) * SPARSE_STRIDE;
    data[index] = valueAt<T>(index);
  }
  for (auto _ : state) {
    Sink<T> sink;
    for (unsigned int i : indices) {
      auto it = data.find(i);
      sink.add(it == data.end() ? T() : it->second);
    }
    benchmark::DoNotOptimize(sink.total);
  }
  perOp(state, indices.size());
}

// ---------------------------------------------------------------- writes
// Overwrites of stored indices with non-default values, so the store stays
// in its form; each store write still runs the form decision.

template <typename T> void StoreDenseSet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  vmr::MutableContainer<T> store;
  fillStore(store, unsigned(indices.size()), 1);
  for (auto _ : state) {
    for (unsigned int i : indices)
      store.set(i, valueAt<T>(i + 1));
    benchmark::ClobberMemory();
  }
  perOp(state, indices.size());
}

template <typename T> void DequeSet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, 1);
  std::deque<T> data(indices.size(), T());
  for (auto _ : state) {
    for (unsigned int i : indices)
      data[i] = valueAt<T>(i + 1);
    benchmark::ClobberMemory();
  }
  perOp(state, indices.size());
}

template <typename T> void StoreSparseSet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, SPARSE_STRIDE);
  vmr::MutableContainer<T> store;
  fillStore(store, unsigned(indices.size()), SPARSE_STRIDE);
  for (auto _ : state) {
    for (unsigned int i : indices)
      store.set(i, valueAt<T>(i + 1));
    benchmark::ClobberMemory();
  }
  perOp(state, indices.size());
}

template <typename T> void UnorderedMapSet(benchmark::State &state) {
  const std::vector<unsigned int> indices = walk(state, SPARSE_STRIDE);
  std::unordered_map<unsigned int, T> data; // filled in the store's order
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const unsigned int index = unsigned(k) * SPARSE_STRIDE;
    data[index] = valueAt<T>(index);
  }
  for (auto _ : state) {
    for (unsigned int i : indices)
      data[i] = valueAt<T>(i + 1);
    benchmark::ClobberMemory();
  }
  perOp(state, indices.size());
}

// Building a dense store from empty in ascending order (one slot appended per
// write) against appending to a deque.
template <typename T> void StoreDenseFill(benchmark::State &state) {
  const unsigned int n = unsigned(state.range(0));
  for (auto _ : state) {
    vmr::MutableContainer<T> store;
    fillStore(store, n, 1);
    benchmark::DoNotOptimize(store.numberOfNonDefaultValues());
  }
  perOp(state, n);
}

template <typename T> void DequeFill(benchmark::State &state) {
  const unsigned int n = unsigned(state.range(0));
  for (auto _ : state) {
    std::deque<T> data;
    for (unsigned int i = 0; i < n; ++i)
      data.push_back(valueAt<T>(i));
    benchmark::DoNotOptimize(data.size());
  }
  perOp(state, n);
}

void walkArgs(benchmark::internal::Benchmark *b) {
  for (int order : {0, 1})
    for (int n : {1 << 10, 1 << 16, 1 << 20})
      b->Args({n, order});
  b->ArgNames({"n", "shuffled"});
}

void sizeArgs(benchmark::internal::Benchmark *b) {
  for (int n : {1 << 10, 1 << 16, 1 << 20})
    b->Arg(n);
  b->ArgName("n");
}

} // namespace

BENCHMARK_TEMPLATE(StoreDenseGet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(DequeGet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(VectorGet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(StoreDenseGet, bool)->Apply(walkArgs);
BENCHMARK_TEMPLATE(DequeGet, bool)->Apply(walkArgs);
BENCHMARK_TEMPLATE(VectorGet, bool)->Apply(walkArgs);
BENCHMARK(StoreDenseGetSum)->Apply(walkArgs);
BENCHMARK(DequeGetSum)->Apply(walkArgs);
BENCHMARK_TEMPLATE(StoreSparseGet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(UnorderedMapGet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(StoreSparseGet, bool)->Apply(walkArgs);
BENCHMARK_TEMPLATE(UnorderedMapGet, bool)->Apply(walkArgs);

BENCHMARK_TEMPLATE(StoreDenseSet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(DequeSet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(StoreDenseSet, bool)->Apply(walkArgs);
BENCHMARK_TEMPLATE(DequeSet, bool)->Apply(walkArgs);
BENCHMARK_TEMPLATE(StoreSparseSet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(UnorderedMapSet, double)->Apply(walkArgs);
BENCHMARK_TEMPLATE(StoreSparseSet, bool)->Apply(walkArgs);
BENCHMARK_TEMPLATE(UnorderedMapSet, bool)->Apply(walkArgs);

BENCHMARK_TEMPLATE(StoreDenseFill, double)->Apply(sizeArgs);
BENCHMARK_TEMPLATE(DequeFill, double)->Apply(sizeArgs);
BENCHMARK_TEMPLATE(StoreDenseFill, bool)->Apply(sizeArgs);
BENCHMARK_TEMPLATE(DequeFill, bool)->Apply(sizeArgs);
