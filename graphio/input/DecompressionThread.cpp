/*
 * Runs a Decoder on its own thread, between a file descriptor and a BlockQueue. run decodes the
 * bytes taken beforehand, then what readInput gives, and pushes each block once it is full or the
 * data is finished. An error travels to the reader through queue.close. The wake pipe lets the
 * destructor interrupt a poll that may otherwise wait for ever.
 */
#include "graphio/input/DecompressionThread.h"

#include "graphio/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vmr::graphio {

namespace {

// Blocks waiting in the queue: enough to keep both threads busy.
constexpr std::size_t queuedBlocks = 4;
constexpr std::size_t inputBytes = std::size_t(256) << 10;

} // namespace

DecompressionThread::DecompressionThread(int fd, std::string taken,
                                         std::unique_ptr<Decoder> decoder, std::string file,
                                         FileWatch watch, std::uint64_t alreadyRead)
    : fd(fd), taken(std::move(taken)), decoder(std::move(decoder)), file(std::move(file)),
      watch(watch), bytesRead(alreadyRead), queue(queuedBlocks) {
  // Made before the thread starts, as readInput polls its read end.
  if (::pipe2(wake, O_CLOEXEC) != 0)
    throw InputError(this->file, 0,
                     std::string("cannot start decompressing: ") + std::strerror(errno));
  // The destructor does not run when the constructor throws, so the pipe is closed here.
  try {
    thread = std::thread([this] { run(); });
  } catch (...) {
    ::close(wake[0]);
    ::close(wake[1]);
    throw;
  }
}

DecompressionThread::~DecompressionThread() {
  // The order matters: stop the queue, wake the poll, join, and only then close the pipe the
  // thread polls.
  queue.stop();
  const char stop = 1;
  while (::write(wake[1], &stop, 1) < 0 && errno == EINTR) {
  }
  thread.join();
  ::close(wake[0]);
  ::close(wake[1]);
}

std::size_t DecompressionThread::readInput(char *buffer, std::size_t capacity) {
  for (;;) {
    pollfd watched[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      throw InputError(file, 0, std::string("read failed: ") + std::strerror(errno));
    }
    // Tested before fd is read, so stopping wins over waiting data. run takes the 0 for the end of
    // the input, but no one reads the queue any more.
    if (watched[1].revents != 0)
      return 0;
    ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0) {
      bytesRead += static_cast<std::uint64_t>(n);
      // A read into no room also returns 0 and says nothing about the end.
      if (n == 0 && capacity > 0)
        watch.atEnd(fd, bytesRead, file);
      return static_cast<std::size_t>(n);
    }
    // Both mean try again; after EAGAIN the poll waits until fd has something.
    if (errno != EINTR && errno != EAGAIN)
      throw InputError(file, 0, std::string("read failed: ") + std::strerror(errno));
  }
}

void DecompressionThread::run() {
  try {
    std::unique_ptr<char[]> input(new char[inputBytes]);
    const char *in = taken.data();
    std::size_t inSize = taken.size();
    std::uint64_t inputDone = taken.size();
    bool inputEnded = false;
    Block block{queue.buffer(), 0, 0};
    for (;;) {
      if (inSize == 0 && !inputEnded) {
        inSize = readInput(input.get(), inputBytes);
        in = input.get();
        inputEnded = inSize == 0;
        inputDone += inSize;
      }
      Decoder::Step step = decoder->decodeSome(in, inSize, block.bytes.get() + block.size,
                                               BlockQueue::blockBytes - block.size, inputEnded);
      in += step.consumed;
      inSize -= step.consumed;
      block.size += step.produced;
      if (block.size == BlockQueue::blockBytes || (step.finished && block.size > 0)) {
        // Compressed bytes used so far: with 65536 fetched and 1000 still undecoded it is 64536.
        block.inputDone = inputDone - inSize;
        if (!queue.push(std::move(block)))
          return; // the reader has stopped
        block = Block{queue.buffer(), 0, 0};
      }
      if (step.finished)
        break;
    }
    queue.close(nullptr);
  } catch (...) {
    // An exception leaving the thread's function would terminate the program.
    queue.close(std::current_exception());
  }
}

} // namespace vmr::graphio
