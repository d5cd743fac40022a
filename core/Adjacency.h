// vmr::Adjacency: the adjacency of one node in a GraphImpl, an ordered list of
// entries (the other end, the edge leading there).
//
// Layout, chosen for the neighbour walk: the other ends are one array of node
// ids and the edges a second one, so that a walk over the neighbours reads 4
// bytes per entry, one after the other, and never an edge id. Up to two
// entries live inside the object itself (a leaf, a node of a path or a tree
// needs no block of its own, one cache miss fewer per visit); beyond that the
// entries live in a region of `capacity` node ids followed by `capacity` edge
// ids. A region is either a heap block of its own, grown by half its size
// (less slack than doubling on graphs of millions of nodes), or a slice of an
// AdjacencyBlock shared with the empty adjacencies filled by the same bulk
// addition: the graph sizes those slices exactly and lays them out one after
// the other in node order, with no allocator header between them, so that a
// walk in node order reads one contiguous stretch of memory.
//
// The object is 24 bytes, as a std::vector, and movable but not copyable.
// push_back and reserve may throw std::bad_alloc and then leave the entries
// as they were.
#ifndef VEMORA_CORE_ADJACENCY_H
#define VEMORA_CORE_ADJACENCY_H

#include <vemora/Edge.h>
#include <vemora/Node.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace vmr {

// A heap block carved into the regions of several adjacencies. It counts the
// adjacencies that still use a region of it and is freed with the last one
// (an adjacency that outgrows its region, or is destroyed, lets go of it).
class AdjacencyBlock {
public:
  // Bytes of region space a capacity takes.
  static std::size_t regionBytes(unsigned int capacity) {
    return std::size_t(capacity) * (sizeof(node) + sizeof(edge));
  }
  // A block with `bytes` of region space and no user yet.
  static AdjacencyBlock *create(std::size_t bytes) {
    void *memory = ::operator new(sizeof(AdjacencyBlock) + bytes);
    return new (memory) AdjacencyBlock();
  }
  // The region space, right after the header.
  char *space() { return reinterpret_cast<char *>(this + 1); }
  void acquire() { ++users; }
  void release() {
    if (--users == 0) {
      this->~AdjacencyBlock();
      ::operator delete(static_cast<void *>(this));
    }
  }

private:
  AdjacencyBlock() = default;
  std::size_t users = 0;
};

class Adjacency {
  static_assert(std::is_trivially_copyable<node>::value && std::is_trivially_copyable<edge>::value,
                "entries are moved as plain bytes");

public:
  static const unsigned int inlineCapacity = 2;

  Adjacency() noexcept {}
  ~Adjacency() { release(); }
  Adjacency(const Adjacency &) = delete;
  Adjacency &operator=(const Adjacency &) = delete;
  Adjacency(Adjacency &&other) noexcept { take(other); }
  Adjacency &operator=(Adjacency &&other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }

  unsigned int size() const { return count; }
  bool empty() const { return count == 0; }
  unsigned int capacity() const { return room; }
  // The other end of every entry, then the edge of every entry, in order.
  const node *opposites() const { return onHeap() ? heapNodes() : store.local.opposites; }
  const edge *edges() const { return onHeap() ? heapEdges() : store.local.edges; }

  void push_back(node opposite, edge e) {
    if (count == room)
      moveTo(ownBlock(room + room / 2 + 1));
    new (mutableOpposites() + count) node(opposite);
    new (mutableEdges() + count) edge(e);
    ++count;
  }

  // Room for at least `capacity` entries, in a heap block of its own when
  // the present storage is too small.
  void reserve(unsigned int capacity) {
    if (capacity > room)
      moveTo(ownBlock(capacity));
  }

  // Moves the entries into the region at `region` of `block`, which has room
  // for newCapacity entries (regionBytes(newCapacity) bytes; newCapacity is
  // above both size() and inlineCapacity), and lets go of the storage they
  // had. Throws nothing.
  void moveInto(AdjacencyBlock &block, char *region, unsigned int newCapacity) noexcept {
    block.acquire();
    moveTo(Region{region, &block, newCapacity});
  }

  // Removes the entries whose edge drop(e) is true, keeping the order of the
  // others. The storage keeps its capacity.
  template <typename DROP> void removeIf(DROP drop) {
    node *n = mutableOpposites();
    edge *e = mutableEdges();
    unsigned int kept = 0;
    for (unsigned int i = 0; i < count; ++i) {
      if (drop(e[i]))
        continue;
      n[kept] = n[i];
      e[kept] = e[i];
      ++kept;
    }
    count = kept;
  }

private:
  struct Local {
    node opposites[inlineCapacity];
    edge edges[inlineCapacity];
  };
  // Entries outside the object: the region, and the shared block it is a
  // slice of (null for a block of its own).
  struct Heap {
    char *region;
    AdjacencyBlock *shared;
  };
  union Store {
    Store() : local() {}
    Local local;
    Heap heap;
  };
  struct Region {
    char *bytes;
    AdjacencyBlock *shared;
    unsigned int capacity;
  };

  bool onHeap() const { return room > inlineCapacity; }
  const node *heapNodes() const { return reinterpret_cast<const node *>(store.heap.region); }
  const edge *heapEdges() const {
    return reinterpret_cast<const edge *>(store.heap.region + std::size_t(room) * sizeof(node));
  }
  node *mutableOpposites() { return const_cast<node *>(opposites()); }
  edge *mutableEdges() { return const_cast<edge *>(edges()); }

  static Region ownBlock(unsigned int capacity) {
    return Region{static_cast<char *>(::operator new(AdjacencyBlock::regionBytes(capacity))),
                  nullptr, capacity};
  }

  void moveTo(Region target) noexcept {
    std::memcpy(target.bytes, opposites(), std::size_t(count) * sizeof(node));
    std::memcpy(target.bytes + std::size_t(target.capacity) * sizeof(node), edges(),
                std::size_t(count) * sizeof(edge));
    release();
    store.heap = Heap{target.bytes, target.shared};
    room = target.capacity;
  }

  void release() {
    if (!onHeap())
      return;
    if (store.heap.shared != nullptr)
      store.heap.shared->release();
    else
      ::operator delete(store.heap.region);
  }

  // Takes other's entries and leaves it empty, inline.
  void take(Adjacency &other) {
    std::memcpy(static_cast<void *>(&store), static_cast<const void *>(&other.store), sizeof store);
    count = other.count;
    room = other.room;
    new (&other.store.local) Local();
    other.count = 0;
    other.room = inlineCapacity;
  }

  Store store;
  unsigned int count = 0;
  unsigned int room = inlineCapacity;
};

} // namespace vmr

#endif
