// libFuzzer target: a byte string as a script of set / setAll / setDefault /
// get / findAll operations on a bool and a double vmr::MutableContainer, each
// step checked against the model of store_script.h. A discrepancy aborts
// with the step at fault.
#include "tests/support/store_script.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string failure;
  if (!vmrfuzz::runStoreScripts(data, size, failure)) {
    std::fprintf(stderr, "store and model disagree: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
