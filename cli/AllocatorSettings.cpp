// The allocator's threshold for blocks of their own (see AllocatorSettings.h).
#include "cli/AllocatorSettings.h"

// Any C library header defines __GLIBC__ under glibc.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vmr::cli {

void settleAllocator() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

} // namespace vmr::cli
