// NameTable: the node names of a graph being read, each stored once.
//
// insert() either finds a name or appends it; the index it returns is the
// name's position in order of first insertion (0, 1, 2, ...), which the
// readers keep equal to the creation order of the nodes. Names are copied
// into private arenas, so the caller's buffer may be reused at once, and
// every string_view handed out stays valid as long as the table.
// insertBatch() inserts many names at once on several threads with the same
// indices as insert() one after another would give.
//
// Two forms, chosen by the names themselves:
// - numbers: while every name is a decimal number in canonical form ("0",
//   or digits without a leading zero: "7" but not "007", "+7" or "7.0"), at
//   most 9 digits and below numberLimit(), the table is an array indexed by
//   the number (4 bytes per number up to the largest), which looking up
//   costs one read of a small array, in any order, on any thread;
// - hashed: from the first other name on (the names held so far are moved
//   over, keeping their indices), 64 shards chosen by the top bits of the
//   hash, each an open-addressing table with linear probing (load at most
//   one half) over 16-byte slots that hold the hash, the index and, for
//   names of at most 7 bytes, the name itself, so that looking such a name
//   up touches one cache line. Shards have their own slots and arena, so
//   that a batch is split among threads by shard without locks. prefetch()
//   lets a reader start loading a slot a few names ahead of its insert().
// The two forms give the same indices: the form never shows but in speed
// and memory.
//
// Cost: insert and find are expected constant time; memory is the names'
// bytes plus 16 bytes per name, and either 4 bytes per number up to the
// largest (numbers) or 32 to 64 bytes of slots per name (hashed).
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

// A name of a batch: its bytes and its hash (the low 32 bits of hashName).
struct NameRef {
  const char *data;
  std::uint32_t size;
  std::uint32_t hash;
};

class NameTable {
public:
  static constexpr unsigned int npos = 0xFFFFFFFFu;
  // A run of names of a batch, in order.
  using Run = std::pair<const NameRef *, std::size_t>;

  NameTable();
  NameTable(NameTable &&) noexcept = default;
  NameTable &operator=(NameTable &&) noexcept = default;

  // The index of name, and whether it was new.
  std::pair<unsigned int, bool> insert(std::string_view name) {
    return insertHashed(name, hashName(name));
  }
  // The same with hash == hashName(name) computed by the caller.
  std::pair<unsigned int, bool> insertHashed(std::string_view name, std::uint64_t hash);
  // Inserts the names of the runs, one run after another, using up to
  // threads threads: indices[k] (room for as many as the runs hold names) is
  // set to what the k-th insert() would return as index, so that a reader
  // may have them written straight into its edges. Fewer than 2^32 names per
  // call. The table may then hold more than limits::maxNodes names; the
  // caller checks.
  void insertBatch(const std::vector<Run> &runs, unsigned int *indices, int threads);
  // Asks the processor to load the slot where a name of this hash starts.
  void prefetch(std::uint64_t hash) const {
    if (numbers)
      return; // the array of numbers stays in the caches
    const Shard &s = shards[shardOf(static_cast<std::uint32_t>(hash))];
    __builtin_prefetch(&s.slots[static_cast<std::uint32_t>(hash) & (s.slots.size() - 1)]);
  }
  // The index of name, or npos.
  unsigned int find(std::string_view name) const;
  std::string_view name(unsigned int index) const {
    const Entry &e = entries[index];
    return {e.data, e.size};
  }
  unsigned int size() const { return static_cast<unsigned int>(entries.size()); }
  // Whether every name so far is a number held in the array (see above).
  bool holdsNumbers() const { return numbers; }
  // Tells the table about how many names a reader expects (from the size
  // of its input), which lets numbers up to 8 times as many stay in the
  // array from the first name on.
  void expectNames(std::size_t count) { expected = count; }
  // Numbers at or above this go to the hashed form: 2^22, or 8 times the
  // names held or expected if more, so that the array never costs more
  // than 32 bytes per name (and most often about 4).
  std::size_t numberLimit() const;

private:
  struct Entry {
    // Left unset, so that a batch sizes the entries at once and fills them
    // on all threads.
    Entry() {}
    Entry(const char *text, std::size_t bytes) : data(text), size(bytes) {}
    const char *data;
    std::size_t size;
  };
  // The top bit of the stored hash, the same for every name of a shard,
  // marks a name a batch has found but not numbered yet: its index is then
  // its place in the shard's pending list.
  static constexpr std::uint32_t PENDING = 0x80000000u;
  struct Slot {
    std::uint32_t hash;
    std::uint32_t index; // entry index + 1 (or pending place + 1); 0 marks a free slot
    std::uint64_t key;   // a short name's bytes and length, else 0
  };
  struct Pending {
    const char *data;
    std::uint32_t size;
    std::uint32_t first; // the batch position that brought it
    std::size_t slot;
    unsigned int index; // once numbered
  };
  struct Shard {
    std::uint32_t top = 0; // the top bit of the hashes of its names
    std::vector<Slot> slots;
    std::size_t used = 0;
    std::vector<std::unique_ptr<char[]>> chunks;
    char *chunkFree = nullptr;
    std::size_t chunkLeft = 0;
    std::vector<Pending> pending;
    std::vector<std::uint32_t> hits; // the shard's batch entries that found pending names
  };
  static constexpr unsigned int shardBits = 6;

  static unsigned int shardOf(std::uint32_t hash) { return hash >> (32 - shardBits); }
  // The number a name is in canonical form, if it is one of at most 9
  // digits; else false.
  static bool canonicalNumber(const char *data, std::size_t size, std::uint32_t &number);
  // The index of a number below byNumber.size() and numberLimit(),
  // appending the name when it is new.
  std::pair<unsigned int, bool> insertNumber(std::string_view name, std::uint32_t number);
  // Makes byNumber cover number (geometric growth).
  void coverNumber(std::uint32_t number);
  // Moves every name held to the hashed form, keeping its index.
  void hashAll();
  // The batch of insertBatch() while the table holds numbers: false (and
  // nothing done) when a name of the batch is no number or too large.
  bool insertNumberBatch(const std::vector<Run> &runs, unsigned int *indices, int threads);
  struct Misses;
  // The batch's new numbers on all threads: indices holds each number, with
  // the top bit set where it is not held, and m lists those positions
  // (allMisses of them). Each of them gets the index of its number, the new
  // ones in order of first position.
  void numberMisses(unsigned int *indices, Misses &m, std::size_t allMisses, int threads);
  // The key of a name of at most 7 bytes: its bytes, then 0x80 | length in
  // the top byte, so that no short key is 0 and keys of different lengths
  // differ.
  static std::uint64_t shortKey(std::string_view name);
  std::size_t locate(const Shard &s, std::string_view name, std::uint32_t hash,
                     std::uint64_t key) const;
  static const char *store(Shard &s, std::string_view name);
  static void grow(Shard &s);
  // The batch step of one shard: its names, found or pending.
  void insertShard(Shard &s, const std::uint32_t *positions, std::size_t count,
                   const std::vector<const NameRef *> &refs, std::uint32_t *found);

  std::vector<Entry> entries;
  std::vector<Shard> shards;
  bool numbers = true;
  std::vector<std::uint32_t> byNumber; // index + 1, 0 for a number not held
  Shard numberText;                    // the arena of the numbers' text
  std::size_t expected = 0;
};

} // namespace vmr::graphio

#endif
