// The thread count of a run (see ThreadCount.h).
#include "metric/plp/ThreadCount.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace plp {

Machine currentMachine() {
  Machine machine;
  machine.available = std::max(1, omp_get_max_threads());
  machine.online = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  double load[1];
  // getloadavg returns how many samples it filled in; anything but 1 means load[0] can't be used,
  // and the negative value makes threadCount skip its load limit.
  machine.load = getloadavg(load, 1) == 1 ? load[0] : -1;
  return machine;
}

int threadCount(unsigned int requested, std::uint64_t entries, const Machine &machine) {
  if (requested > 0)
    return static_cast<int>(
        std::min<std::uint64_t>(requested, 1 + entries / entriesPerGivenThread));
  std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(machine.available),
                                                1 + entries / entriesPerDefaultThread);
  if (machine.load >= 0) {
    const double others = std::max(0.0, machine.load - 1);
    const double idle = std::max(0.0, machine.online - others);
    // With 16 processors available and online, a load of 9 gives others 8, idle 8 and fit 8; a
    // load of 40 gives idle 0, and the next line raises fit to 4.
    std::uint64_t fit =
        static_cast<std::uint64_t>(std::floor(machine.available * idle / machine.online));
    fit = std::max<std::uint64_t>(fit, static_cast<std::uint64_t>(machine.available) / 4);
    count = std::min<std::uint64_t>(count, fit);
  }
  // With fewer than 4 available the quarter rounds down to 0, so count can be 0 here.
  return static_cast<int>(std::max<std::uint64_t>(1, count));
}

} // namespace plp
