/*
 * Passes blocks from producer to consumer through a deque, with one mutex guarding all the state.
 * Both sides wait on the same condition variable, so every change wakes all waiters and each tests
 * its own condition again.
 */
#include "graphio/input/BlockQueue.h"

namespace vmr::graphio {

std::unique_ptr<char[]> BlockQueue::buffer() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!spare.empty()) {
      std::unique_ptr<char[]> bytes = std::move(spare.back());
      spare.pop_back();
      return bytes;
    }
  }
  // Allocated after the lock is released, so the other side isn't held up.
  return std::unique_ptr<char[]>(new char[blockBytes]);
}

bool BlockQueue::push(Block &&block) {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return stopped || waiting.size() < capacity; });
  if (stopped)
    return false;
  waiting.push_back(std::move(block));
  changed.notify_all();
  return true;
}

void BlockQueue::close(std::exception_ptr failure) {
  std::lock_guard<std::mutex> lock(mutex);
  closed = true;
  error = std::move(failure);
  changed.notify_all();
}

bool BlockQueue::pop(Block &block) {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return closed || !waiting.empty(); });
  // Blocks are tested before the error, so those already waiting when close() was called are still
  // delivered.
  if (!waiting.empty()) {
    block = std::move(waiting.front());
    waiting.pop_front();
    changed.notify_all();
    return true;
  }
  if (error)
    std::rethrow_exception(error);
  return false;
}

// With a capacity of 4, up to 5 spare buffers are kept, and a further one is freed on return.
void BlockQueue::giveBack(std::unique_ptr<char[]> bytes) {
  std::lock_guard<std::mutex> lock(mutex);
  // One per waiting place and one being filled are all the producer uses.
  if (bytes && spare.size() <= capacity)
    spare.push_back(std::move(bytes));
}

void BlockQueue::stop() {
  std::lock_guard<std::mutex> lock(mutex);
  stopped = true;
  waiting.clear();
  changed.notify_all();
}

} // namespace vmr::graphio
