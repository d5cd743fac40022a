// NameTable: the node names of a graph being read, each stored once.
//
// insert() hashes a name once and either finds it or appends it; the index it
// returns is the name's position in order of first insertion (0, 1, 2, ...),
// which the readers keep equal to the creation order of the nodes. Names are
// copied into a private arena, so the caller's buffer may be reused at once,
// and every string_view handed out stays valid as long as the table.
//
// Layout, chosen for tables far larger than the caches: open addressing with
// linear probing (load at most one half) over 16-byte slots that hold the
// hash, the index and, for names of at most 7 bytes (most node ids), the name
// itself, so that looking such a name up touches one cache line. prefetch()
// lets a reader start loading a slot a few names ahead of its insert().
//
// Cost: insert and find are expected constant time; memory is the names'
// bytes plus 16 bytes per name and 32 to 64 bytes of slots per name.
#ifndef VEMORA_GRAPHIO_NAMETABLE_H
#define VEMORA_GRAPHIO_NAMETABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vmr::graphio {

// A well-mixed 64-bit hash of a byte string.
std::uint64_t hashName(std::string_view name);

class NameTable {
public:
  static constexpr unsigned int npos = 0xFFFFFFFFu;

  NameTable();
  NameTable(NameTable &&) noexcept = default;
  NameTable &operator=(NameTable &&) noexcept = default;

  // The index of name, and whether it was new.
  std::pair<unsigned int, bool> insert(std::string_view name) {
    return insertHashed(name, hashName(name));
  }
  // The same with hash == hashName(name) computed by the caller.
  std::pair<unsigned int, bool> insertHashed(std::string_view name, std::uint64_t hash);
  // Asks the processor to load the slot where a name of this hash starts.
  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(&slots[static_cast<std::uint32_t>(hash) & (slots.size() - 1)]);
  }
  // The index of name, or npos.
  unsigned int find(std::string_view name) const;
  std::string_view name(unsigned int index) const {
    const Entry &e = entries[index];
    return {e.data, e.size};
  }
  unsigned int size() const { return static_cast<unsigned int>(entries.size()); }

private:
  struct Entry {
    const char *data;
    std::size_t size;
  };
  struct Slot {
    std::uint32_t hash;
    std::uint32_t index; // entry index + 1; 0 marks a free slot
    std::uint64_t key;   // a short name's bytes and length, else 0
  };

  // The key of a name of at most 7 bytes: its bytes, then 0x80 | length in
  // the top byte, so that no short key is 0 and keys of different lengths
  // differ.
  static std::uint64_t shortKey(std::string_view name);
  std::size_t locate(std::string_view name, std::uint64_t hash, std::uint64_t key) const;
  const char *store(std::string_view name);
  void grow();

  std::vector<Entry> entries;
  std::vector<Slot> slots;
  std::vector<std::unique_ptr<char[]>> chunks;
  char *chunkFree = nullptr;
  std::size_t chunkLeft = 0;
};

} // namespace vmr::graphio

#endif
