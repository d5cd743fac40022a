// settleAllocator: the program's allocator keeps no large freed block.
//
// glibc's malloc raises its threshold for mapping a block of its own each
// time such a block is freed (up to 32 MiB), so that after the read has
// freed its chunk buffers, the run's arrays of a few MiB come from the heap,
// where their memory stays with the process once they are freed and is
// added again by the next step's arrays: 16 MiB more at the peak of a
// 10^7-edge run on 12 threads. A fixed threshold of 4 MiB keeps every
// larger block in a mapping of its own, returned to the system when freed;
// the small blocks of the name table and the blocks' records stay on the
// heap, as before.
#ifndef VEMORA_CLI_ALLOCATORSETTINGS_H
#define VEMORA_CLI_ALLOCATORSETTINGS_H

namespace vmr::cli {

void settleAllocator();

} // namespace vmr::cli

#endif
