// NameShard: the part of the distributed name table one process answers
// for: the names whose hash picks this process (ownerOfName), each with its
// position in the whole graph (order of first appearance in the file) and
// the number of its neighbour entries (its ends of edges, a self-loop's
// two).
//
// Layout, for the least memory per name: the names in one arena, each as a
// record of three 4-byte fields (position, entries, length) and its bytes,
// padded to 4 bytes; an open-addressing table (linear probing, load at most
// 0.7) of 8-byte slots, each the high half of the name's hash and its
// record's place in the arena in units of 4 bytes, so that a lookup reads
// one slot and, nearly always, only the record it wants. About 12 bytes
// plus the name's bytes per name in the arena and 11 to 23 in the slots: 31
// to 43 bytes for a name of 7 bytes. The arena holds at most 16 GiB.
#ifndef VEMORA_DISTRIBUTED_NAMESHARD_H
#define VEMORA_DISTRIBUTED_NAMESHARD_H

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace vmr::distributed {

// The process a name's table entry lives on (hash: graphio::hashName's).
inline int ownerOfName(std::uint64_t hash, int processes) {
  return static_cast<int>(
      (static_cast<std::uint32_t>(hash) * static_cast<std::uint64_t>(processes)) >> 32);
}

class NameShard {
public:
  static constexpr std::uint32_t noPosition = UINT32_MAX;

  // A record's handle, stable while the shard lives.
  using Record = std::uint32_t;

  // The record of name (hash: graphio::hashName(name)), and whether it is
  // new (its position then noPosition, its entries 0).
  std::pair<Record, bool> insert(std::string_view name, std::uint64_t hash);
  static constexpr Record noRecord = UINT32_MAX;
  // The record of name, or noRecord.
  Record find(std::string_view name, std::uint64_t hash) const;
  // Gives back the arena's spare capacity, once no name is to come.
  void compact();
  // Gives back the slots, once no name is to be looked up (forEach, name
  // and position still work).
  void dropIndex() { slots = std::vector<std::uint64_t>(); }

  std::uint32_t &position(Record r) { return word(r, 0); }
  std::uint32_t position(Record r) const { return word(r, 0); }
  // Adds one entry; false when the count would pass 2^32 - 1.
  bool addEntry(Record r) { return ++word(r, 1) != 0; }
  std::uint32_t entries(Record r) const { return word(r, 1); }
  std::string_view name(Record r) const {
    return {reinterpret_cast<const char *>(&arena[std::size_t(r) + 3]), word(r, 2)};
  }

  // A name to look up, with its hash.
  struct Lookup {
    std::string_view name;
    std::uint64_t hash;
  };
  // insert() for each name in order, calling each(i, record, inserted);
  // the slots and records of the names a few ahead are loaded meanwhile.
  template <class Each> void insertEach(const std::vector<Lookup> &names, Each each) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      prefetchAhead(names, i, names.size());
      const auto [record, inserted] = insert(names[i].name, names[i].hash);
      each(i, record, inserted);
    }
  }
  // find() for each name: found[i], on up to threads threads.
  void findEach(const std::vector<Lookup> &names, std::vector<Record> &found, int threads) const;

  std::uint64_t size() const { return used; }
  // Calls visit(record) for every name, in the order they were inserted.
  template <class Visit> void forEach(Visit visit) const {
    for (std::size_t at = 0; at < arena.size();
         at += 3 + (word(static_cast<Record>(at), 2) + 3) / 4)
      visit(static_cast<Record>(at));
  }

  std::uint64_t bytes() const { return arena.capacity() * 4 + slots.capacity() * 8; }

private:
  // Asks the processor for the slot of name i + 16 and the record of name
  // i + 8 (whose slot was asked for 8 names ago), names before stop only.
  void prefetchAhead(const std::vector<Lookup> &names, std::size_t i, std::size_t stop) const {
    if (slots.empty())
      return;
    if (i + 16 < stop)
      __builtin_prefetch(&slots[startOf(names[i + 16].hash)]);
    if (i + 8 < stop) {
      const std::uint64_t slot = slots[startOf(names[i + 8].hash)];
      if (slot != 0)
        __builtin_prefetch(&arena[static_cast<std::uint32_t>(slot) - 1]);
    }
  }
  // The slot a hash starts from: its high half, which ownerOfName does not
  // look at, so that a process's names spread over all its slots; a slot
  // keeps that half beside the record, so that grow() needs no name's hash
  // and a probe reads a record only when the halves agree.
  std::size_t startOf(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash >> 32) & (slots.size() - 1);
  }
  std::uint32_t &word(Record r, int k) { return arena[std::size_t(r) + k]; }
  std::uint32_t word(Record r, int k) const { return arena[std::size_t(r) + k]; }
  std::size_t slotOf(std::string_view name, std::uint64_t hash, bool &found) const;
  void grow();

  std::vector<std::uint32_t> arena;
  std::vector<std::uint64_t> slots; // the hash's high half, then record + 1; 0: free
  std::uint64_t used = 0;
};

} // namespace vmr::distributed

#endif
