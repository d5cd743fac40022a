// DecompressionThread: decompresses one input on a thread of its own and
// hands the decompressed bytes over in blocks through a small bounded queue,
// so that decompressing and parsing overlap and memory stays at a few blocks
// whatever the input's size.
//
// The thread reads the compressed bytes from a file descriptor (after the
// first bytes already taken from it to tell the compression) and stops at
// the end of the input, at the first error (handed over after the blocks
// before it), or when the owner is destroyed, even while it waits for input
// on a pipe.
#ifndef VEMORA_GRAPHIO_DECOMPRESSIONTHREAD_H
#define VEMORA_GRAPHIO_DECOMPRESSIONTHREAD_H

#include "graphio/input/BlockQueue.h"
#include "graphio/input/Decoder.h"
#include "graphio/input/FileWatch.h"

#include <cstdint>

#include <memory>
#include <string>
#include <thread>

namespace vmr::graphio {

class DecompressionThread {
public:
  // Starts decompressing: first the bytes of taken, then what fd gives. fd
  // stays open and owned by the caller, and must outlive this object. At the
  // end of fd (alreadyRead bytes of it read before), watch checks that the
  // file did not change while it was read. Throws InputError, and
  // std::system_error when the system refuses the thread.
  DecompressionThread(int fd, std::string taken, std::unique_ptr<Decoder> decoder, std::string file,
                      FileWatch watch = {}, std::uint64_t alreadyRead = 0);
  // Stops the thread and waits for it.
  ~DecompressionThread();
  DecompressionThread(const DecompressionThread &) = delete;
  DecompressionThread &operator=(const DecompressionThread &) = delete;

  // The next block; false at the end; throws InputError as the thread found it.
  bool next(Block &block) { return queue.pop(block); }
  // A spent block's buffer, for the thread to fill again.
  void giveBack(std::unique_ptr<char[]> bytes) { queue.giveBack(std::move(bytes)); }

private:
  void run();
  // Reads compressed bytes; 0 at the end of the input or once stopping.
  std::size_t readInput(char *buffer, std::size_t capacity);

  int fd;
  std::string taken;
  std::unique_ptr<Decoder> decoder;
  std::string file;
  FileWatch watch;
  std::uint64_t bytesRead;
  BlockQueue queue;
  int wake[2] = {-1, -1}; // written to when the thread must stop waiting for input
  std::thread thread;
};

} // namespace vmr::graphio

#endif
