// plp::TeamBarrier: a barrier for the threads of an OpenMP team that spins
// briefly and then yields its processor while it waits, for the steps that
// meet at a barrier hundreds of times in a run (the label passes: one per
// colour class and pass).
//
// The runtime's own barrier keeps spinning for a long while before it sleeps:
// on a machine whose processors are all taken, a waiting thread then holds a
// processor that the thread it waits for needs, and every barrier lasts a
// time slice. Yielding hands the processor over at once; on an idle machine
// it costs a system call per round of the wait loop and nothing else.
//
// Every thread of the team calls wait() the same number of times. What a
// thread wrote before wait() is seen by every thread after it.
#ifndef VEMORA_METRIC_PLP_TEAMBARRIER_H
#define VEMORA_METRIC_PLP_TEAMBARRIER_H

#include <atomic>
#include <thread>

namespace plp {

class TeamBarrier {
public:
  // The number of threads that meet; set before the first wait, by one thread
  // (the team's, from omp_get_num_threads()), behind the runtime's barrier.
  void setTeam(unsigned int threads) { team = threads; }

  void wait() {
    const unsigned int round = generation.load(std::memory_order_acquire);
    if (arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == team) {
      arrived.store(0, std::memory_order_relaxed);
      generation.store(round + 1, std::memory_order_release);
      return;
    }
    for (unsigned int spins = 0; generation.load(std::memory_order_acquire) == round; ++spins) {
      if (spins < spinsBeforeYield)
        pause();
      else
        std::this_thread::yield();
    }
  }

private:
  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  // A few microseconds: about what a class step of a small class takes.
  static const unsigned int spinsBeforeYield = 256;

  unsigned int team = 1;
  std::atomic<unsigned int> arrived{0};
  std::atomic<unsigned int> generation{0};
};

} // namespace plp

#endif
