// BlockQueue: the bounded hand-over between a thread that makes blocks of
// bytes (the decompression) and the one that uses them (the parser). At most
// `capacity` blocks wait at once, so the producer never runs further ahead
// than that; spent buffers go back to the producer to be filled again.
//
// The producer ends with close(), passing the error that stopped it, if any;
// the consumer gets every block pushed before it, then the error. A consumer
// that gives up calls stop(), which releases a producer waiting for room.
#ifndef VEMORA_GRAPHIO_BLOCKQUEUE_H
#define VEMORA_GRAPHIO_BLOCKQUEUE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace vmr::graphio {

struct Block {
  std::unique_ptr<char[]> bytes; // blockBytes long
  std::size_t size = 0;          // of which are used
  std::uint64_t inputDone = 0;   // compressed bytes taken when the block was made
};

class BlockQueue {
public:
  static constexpr std::size_t blockBytes = std::size_t(1) << 20;

  explicit BlockQueue(std::size_t capacity) : capacity(capacity) {}

  // Producer: a buffer of blockBytes, given back or new.
  std::unique_ptr<char[]> buffer();
  // Producer: waits for room; false, dropping the block, once stopped.
  bool push(Block &&block);
  // Producer: no block follows; error, when set, is what stopped it.
  void close(std::exception_ptr error);

  // Consumer: waits for the next block; false at the end; rethrows the
  // producer's error after the blocks pushed before it.
  bool pop(Block &block);
  // Consumer: a spent block's buffer, for the producer to fill again.
  void giveBack(std::unique_ptr<char[]> bytes);
  // Consumer: no more blocks are wanted.
  void stop();

private:
  const std::size_t capacity;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Block> waiting;
  std::vector<std::unique_ptr<char[]>> spare;
  std::exception_ptr error;
  bool closed = false;
  bool stopped = false;
};

} // namespace vmr::graphio

#endif
