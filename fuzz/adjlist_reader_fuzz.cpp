// libFuzzer target: the bytes as a adjlist file, read, written back in the same
// format and read again; a reader error other than InputError, a refused
// written form, or two different graphs abort (graph_round_trip.h).
#include "tests/support/graph_round_trip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string failure;
  if (!vmrfuzz::roundTrip(vmrfuzz::GraphFormat::AdjList, data, size, failure)) {
    std::fprintf(stderr, "adjlist round trip: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
