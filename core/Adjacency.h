// vmr::Adjacency: the adjacency of one node in a GraphImpl, an ordered list of
// entries (the other end, the edge leading there).
//
// Layout, chosen for the neighbour walk: the other ends are one array of node
// ids and the edges a second one, so that a walk over the neighbours reads 4
// bytes per entry, one after the other, and never an edge id. Up to two
// entries live inside the object itself (a leaf, a node of a path or a tree
// needs no block of its own, one cache miss fewer per visit); beyond that one
// heap block holds `capacity` node ids followed by `capacity` edge ids, grown
// by half its size (less slack than doubling on graphs of millions of nodes).
//
// The object is 24 bytes, as a std::vector, and movable but not copyable.
// push_back may throw std::bad_alloc and then leaves the entries as they were.
#ifndef VEMORA_CORE_ADJACENCY_H
#define VEMORA_CORE_ADJACENCY_H

#include <vemora/Edge.h>
#include <vemora/Node.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace vmr {

class Adjacency {
  static_assert(std::is_trivially_copyable<node>::value && std::is_trivially_copyable<edge>::value,
                "entries are moved as plain bytes");

public:
  static const unsigned int inlineCapacity = 2;

  Adjacency() noexcept {}
  ~Adjacency() { release(); }
  Adjacency(const Adjacency&) = delete;
  Adjacency& operator=(const Adjacency&) = delete;
  Adjacency(Adjacency&& other) noexcept { take(other); }
  Adjacency& operator=(Adjacency&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }

  unsigned int size() const { return count; }
  bool empty() const { return count == 0; }
  // The other end of every entry, then the edge of every entry, in order.
  const node* opposites() const { return onHeap() ? heapNodes() : store.local.opposites; }
  const edge* edges() const { return onHeap() ? heapEdges() : store.local.edges; }

  void push_back(node opposite, edge e) {
    if (count == capacity)
      grow();
    new (mutableOpposites() + count) node(opposite);
    new (mutableEdges() + count) edge(e);
    ++count;
  }

  // Removes the entries whose edge drop(e) is true, keeping the order of the
  // others. The storage keeps its capacity.
  template <typename DROP> void removeIf(DROP drop) {
    node* n = mutableOpposites();
    edge* e = mutableEdges();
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
  union Store {
    Store() : local() {}
    Local local;
    void* block;
  };

  bool onHeap() const { return capacity > inlineCapacity; }
  const node* heapNodes() const { return static_cast<const node*>(store.block); }
  const edge* heapEdges() const {
    return reinterpret_cast<const edge*>(static_cast<const char*>(store.block) +
                                         std::size_t(capacity) * sizeof(node));
  }
  node* mutableOpposites() { return const_cast<node*>(opposites()); }
  edge* mutableEdges() { return const_cast<edge*>(edges()); }

  void grow() {
    const unsigned int newCapacity = capacity + capacity / 2 + 1;
    void* block = ::operator new(std::size_t(newCapacity) * (sizeof(node) + sizeof(edge)));
    char* bytes = static_cast<char*>(block);
    std::memcpy(bytes, opposites(), std::size_t(count) * sizeof(node));
    std::memcpy(bytes + std::size_t(newCapacity) * sizeof(node), edges(),
                std::size_t(count) * sizeof(edge));
    release();
    store.block = block;
    capacity = newCapacity;
  }

  void release() {
    if (onHeap())
      ::operator delete(store.block);
  }

  // Takes other's entries and leaves it empty, inline.
  void take(Adjacency& other) {
    std::memcpy(static_cast<void*>(&store), static_cast<const void*>(&other.store), sizeof store);
    count = other.count;
    capacity = other.capacity;
    new (&other.store.local) Local();
    other.count = 0;
    other.capacity = inlineCapacity;
  }

  Store store;
  unsigned int count = 0;
  unsigned int capacity = inlineCapacity;
};

} // namespace vmr

#endif
