/*
 * Keeps a fixed table of paths to unlink when the process exits or a fatal signal arrives. A slot
 * goes from FREE through FILLING to HELD, and the exit and signal paths unlink HELD ones only.
 * release() sets a slot back to FREE and leaves the file itself alone.
 */
#include "graphio/output/PendingFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace vmr::graphio::pending {

namespace {

// A slot is free, being filled by its owner, or holding a path to remove.
enum SlotState : int { FREE, FILLING, HELD };

struct Slot {
  std::atomic<int> state{FREE};
  char path[PATH_MAX + 1];
};

Slot slots[capacity];

// With an atomic built on a lock, the handler could wait for a lock held by the very thread it
// interrupted.
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

void unlinkHeld() {
  for (Slot &slot : slots)
    if (slot.state.load() == HELD)
      ::unlink(slot.path);
}

extern "C" void unlinkAndDie(int signal) {
  int saved = errno;
  unlinkHeld();
  // The handler was installed with SA_RESETHAND and SA_NODEFER: the default
  // action is back and the signal not blocked, so this ends the process.
  ::raise(signal);
  errno = saved;
}

extern "C" void unlinkAtExit() {
  unlinkHeld();
}

const int fatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGABRT, SIGPIPE,   SIGALRM, SIGTERM,
                            SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

int add(const std::string &path) {
  if (path.size() > PATH_MAX)
    return -1;
  for (int i = 0; i < capacity; ++i) {
    int expected = FREE;
    if (!slots[i].state.compare_exchange_strong(expected, FILLING))
      continue;
    // The path is complete before the state becomes HELD; in the other order a signal could unlink
    // a half-copied path.
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(HELD);
    return i;
  }
  return -1;
}

} // namespace

int createTemporary(std::string &pattern, int flags, int &slot) {
  sigset_t fatal, previous;
  sigemptyset(&fatal);
  for (int signal : fatalSignals)
    sigaddset(&fatal, signal);
  pthread_sigmask(SIG_BLOCK, &fatal, &previous);
  int fd = ::mkostemp(&pattern[0], flags);
  // Keeps the errno of mkostemp for the caller across the calls that follow.
  int error = errno;
  slot = fd >= 0 ? add(pattern) : -1;
  // Puts back the caller's own mask instead of unblocking, so a signal blocked before the call
  // stays blocked.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

void release(int slot) {
  if (slot >= 0 && slot < capacity)
    slots[slot].state.store(FREE);
}

void removeAtExit() {
  static const bool registered = std::atexit(unlinkAtExit) == 0;
  (void)registered;
}

void removeOnFatalSignals() {
  for (int signal : fatalSignals) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = unlinkAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(signal, &action, nullptr);
  }
}

} // namespace vmr::graphio::pending
