// The thread count of a "Parallel Label Propagation" run: a given count is
// kept (up to one thread per 32768 entries); the default follows the
// processors, the graph's size and the machine's load (never below a quarter
// of the processors).
#include "metric/plp/ThreadCount.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Case {
  const char *what;
  unsigned int requested;
  std::uint64_t entries;
  plp::Machine machine;
  int expected;
};

const std::uint64_t million = 1000000;

TEST(PlpThreadCount, GivenAndDefaultCounts) {
  const Case cases[] = {
      {"a given count on a large graph", 12, 20 * million, {15, 15, 1}, 12},
      {"a given count above the processors", 64, 20 * million, {15, 15, 1}, 64},
      {"a given count on a small graph", 12, 100000, {15, 15, 1}, 4},
      {"a given count ignores the load", 8, 20 * million, {15, 15, 90}, 8},
      {"default, quiet machine, 10^7 edges", 0, 20 * million, {15, 15, 1}, 10},
      {"default, quiet machine, 10^8 edges", 0, 200 * million, {15, 15, 1}, 15},
      {"default, 10^5 edges", 0, 200000, {15, 15, 1}, 1},
      {"default, 10^6 edges", 0, 2 * million, {15, 15, 1}, 1},
      {"default, affinity of 4 processors", 0, 200 * million, {4, 15, 1}, 4},
      {"default, load 8 on 15 processors", 0, 200 * million, {15, 15, 8}, 8},
      {"default, load 90 on 15 processors: a quarter of them", 0, 200 * million, {15, 15, 90}, 3},
      {"default, load 90 on 3 processors", 0, 200 * million, {3, 3, 90}, 1},
      {"default, load 8 and 4 processors of 16", 0, 200 * million, {4, 16, 9}, 2},
      {"default, load unknown", 0, 200 * million, {15, 15, -1}, 15},
      {"default, no edges", 0, 0, {15, 15, 0}, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(plp::threadCount(c.requested, c.entries, c.machine), c.expected) << c.what;
}

TEST(PlpThreadCount, TheCurrentMachineIsSensible) {
  const plp::Machine machine = plp::currentMachine();
  EXPECT_GE(machine.available, 1);
  EXPECT_GE(machine.online, 1);
  const int count = plp::threadCount(0, 200 * million, machine);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, machine.available);
}

} // namespace
