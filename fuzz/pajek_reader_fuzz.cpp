// libFuzzer target: the bytes as a Pajek file, read, written back in the same
// format and read again; a reader error other than InputError, a refused
// written form, or two different graphs abort (graph_round_trip.h). The size
// header may declare 4096 nodes beyond 16 per byte (the program: 2^20), so
// that no execution builds a million nodes from a few bytes.
#include "tests/support/graph_round_trip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string failure;
  if (!vmrfuzz::roundTrip(vmrfuzz::GraphFormat::Pajek, data, size, failure)) {
    std::fprintf(stderr, "pajek round trip: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
