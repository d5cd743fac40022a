// plp::ParallelFailure: carries an exception out of an OpenMP parallel region.
//
// An exception must not leave a parallel region (the runtime would terminate
// the process), yet host calls made inside one (iterators, property reads)
// and allocations may throw. Each loop body catches everything into this
// object; later iterations see raised() and skip their work; after the region
// rethrow() passes the first exception caught on to the caller. Which one is
// first when several threads fail at once is unspecified.
#ifndef VEMORA_METRIC_PARALLELFAILURE_H
#define VEMORA_METRIC_PARALLELFAILURE_H

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>

namespace plp {

class ParallelFailure {
public:
  bool raised() const { return failed.load(std::memory_order_relaxed); }

  // Call from a catch block.
  void capture() {
    std::lock_guard<std::mutex> lock(guard);
    if (!first)
      first = std::current_exception();
    failed.store(true, std::memory_order_relaxed);
  }

  // Outside the region: throws the captured exception, if any.
  void rethrow() {
    if (first) {
      std::exception_ptr caught = first;
      first = nullptr;
      failed.store(false, std::memory_order_relaxed);
      std::rethrow_exception(caught);
    }
  }

private:
  std::atomic<bool> failed{false};
  std::mutex guard;
  std::exception_ptr first;
};

// Whether a loop of forEach ends with the team's barrier (every thread
// waits for all the others) or each thread goes on as soon as no chunk is
// left for it.
enum class Barrier { after, none };

// Runs body(i) for every i in [0, count) on the current team (schedule
// dynamic, chunks of `chunk`), catching into failure. Must be called by every
// thread of a parallel region, with the same arguments (it is an orphaned
// `omp for`, followed by the team's barrier when asked).
template <class Body>
void forEach(std::uint32_t count, ParallelFailure &failure, Body body, int chunk = 1024,
             Barrier barrier = Barrier::after) {
  auto guarded = [&](std::int64_t i) {
    if (failure.raised())
      return;
    try {
      body(static_cast<std::uint32_t>(i));
    } catch (...) {
      failure.capture();
    }
  };
#pragma omp for schedule(dynamic, chunk) nowait
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(count); ++i)
    guarded(i);
  if (barrier == Barrier::after) {
#pragma omp barrier
  }
}

} // namespace plp

#endif
