// vmr::MemoryPool<TYPE>: a base class giving TYPE a class-specific operator
// new and operator delete served from per-thread free lists, so that pooled
// objects (the value-matching graph iterators) are created and deleted
// without a lock and, in the common case, without the general allocator.
//
// - One free list per OpenMP thread number (omp_get_thread_num(), 0 outside
//   any parallel region), used as a stack of slots of sizeof(TYPE) bytes.
// - An empty list is refilled with one malloc'd block of BUFFOBJ slots: the
//   first BUFFOBJ - 1 are pushed in increasing address order and the last is
//   handed out, so the following allocations take the block from the highest
//   address down.
// - A slot given back goes onto the list of the releasing thread, whichever
//   thread took it; lists are never rebalanced.
// - Thread numbers of MAXNBTHREADS or more (deeply nested teams) share one
//   overflow list guarded by a mutex, so their slots stay valid and are
//   served again safely.
// - A failed refill throws std::bad_alloc; no slot of it is handed out.
// - Blocks are never freed: the memory held by a pool only grows while the
//   program runs, and a leak checker reports the blocks as reachable or
//   leaked at exit, by design.
// Callers keep two promises: no two threads with the same thread number run
// at the same time, and only TYPE itself (never a derived class) is
// allocated through the pool, since the requested size is not examined.
#ifndef VEMORA_MEMORYPOOL_H
#define VEMORA_MEMORYPOOL_H

#include <omp.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace vmr {

static const size_t MAXNBTHREADS = 128;
static const size_t BUFFOBJ = 20;

template <typename TYPE> class MemoryPool {
  friend struct MemoryPoolTestAccess;

public:
  MemoryPool() = default;

  static void *operator new(size_t) { return getObject(currentThread()); }
  static void operator delete(void *p) { releaseObject(currentThread(), p); }

private:
  static size_t currentThread() { return static_cast<size_t>(omp_get_thread_num()); }

  static void *getObject(size_t threadId) {
    if (threadId >= MAXNBTHREADS) {
      std::lock_guard<std::mutex> lock(_overflowMutex);
      return takeFrom(_overflowObject);
    }
    return takeFrom(_freeObject[threadId]);
  }

  static void releaseObject(size_t threadId, void *p) {
    if (p == nullptr)
      return;
    if (threadId >= MAXNBTHREADS) {
      std::lock_guard<std::mutex> lock(_overflowMutex);
      _overflowObject.push_back(p);
      return;
    }
    _freeObject[threadId].push_back(p);
  }

  static void *takeFrom(std::vector<void *> &freeList) {
    if (freeList.empty())
      return refill(freeList);
    void *slot = freeList.back();
    freeList.pop_back();
    return slot;
  }

  // The cold path, kept out of line; its frame also names the never-freed
  // blocks for the leak checker (scripts/lsan.supp suppresses them by it).
  [[gnu::noinline]] static void *refill(std::vector<void *> &freeList) {
    // Room for the slots first, so that no push can fail once the block is
    // taken.
    freeList.reserve(BUFFOBJ - 1);
    char *block = static_cast<char *>(std::malloc(BUFFOBJ * sizeof(TYPE)));
    if (block == nullptr)
      throw std::bad_alloc();
    for (size_t i = 0; i < BUFFOBJ - 1; ++i)
      freeList.push_back(block + i * sizeof(TYPE));
    return block + (BUFFOBJ - 1) * sizeof(TYPE);
  }

  static std::vector<void *> _freeObject[MAXNBTHREADS];
  static std::vector<void *> _overflowObject;
  static std::mutex _overflowMutex;
};

template <typename TYPE> std::vector<void *> MemoryPool<TYPE>::_freeObject[MAXNBTHREADS];
template <typename TYPE> std::vector<void *> MemoryPool<TYPE>::_overflowObject;
template <typename TYPE> std::mutex MemoryPool<TYPE>::_overflowMutex;

} // namespace vmr

#endif
