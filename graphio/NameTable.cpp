/*
 * Keeps each distinct name once and numbers names by first insertion. A lookup hashes the name,
 * derives a key for short names and probes the slots from the hash's low bits; an insertion copies
 * the bytes into a chunk, appends an entry and fills the free slot the probe ended on. Slots refer
 * to entries by index + 1, so entries are never reordered.
 */
#include "NameTable.h"

#include <algorithm>
#include <cstring>

namespace vmr::graphio {

namespace {

constexpr std::size_t chunkSize = std::size_t(1) << 20;
// Chunks double from this size up to chunkSize, so that a small table (most
// graphs, and every table a fuzzing run makes) does not take a whole one.
constexpr std::size_t firstChunkSize = std::size_t(4) << 10;

inline std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  return x;
}

} // namespace

std::uint64_t hashName(std::string_view name) {
  const char *p = name.data();
  std::size_t n = name.size();
  // The length goes into the seed because the tail below is padded with zeros: "a" and "a\0" load
  // the same word and differ only here.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xC2B2AE3D27D4EB4Full);
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ mix(w)) * 0x9FB21C651E98DF25ull;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ mix(w)) * 0x9FB21C651E98DF25ull;
  }
  return mix(h);
}

NameTable::NameTable() : slots(64, Slot{0, 0, 0}) {}

std::uint64_t NameTable::shortKey(std::string_view name) {
  if (name.size() > 7)
    return 0;
  // For "12" the top byte is 0x82 and the low bytes are 0x31 and 0x32, giving 0x8200000000003231.
  // Even the empty name gets a nonzero key.
  std::uint64_t key = std::uint64_t(0x80 | name.size()) << 56;
  for (std::size_t i = 0; i < name.size(); ++i)
    key |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
  return key;
}

const char *NameTable::store(std::string_view name) {
  if (name.size() > chunkSize / 4) {
    // A large name gets a block of its own, so the space left in the current
    // chunk is not wasted.
    chunks.push_back(std::make_unique<char[]>(name.size()));
    std::memcpy(chunks.back().get(), name.data(), name.size());
    return chunks.back().get();
  }
  if (name.size() > chunkLeft) {
    // Sizes run from 4 KiB, doubling with the number of chunks, to 1 MiB at a shift of 8. A name
    // larger than that step raises the size to its own length. Older chunks stay where they are,
    // so pointers into them remain valid.
    std::size_t size =
        std::min(chunkSize, firstChunkSize << std::min<std::size_t>(chunks.size(), 8));
    size = std::max(size, name.size());
    chunks.push_back(std::make_unique<char[]>(size));
    chunkFree = chunks.back().get();
    chunkLeft = size;
  }
  char *at = chunkFree;
  if (!name.empty())
    std::memcpy(at, name.data(), name.size());
  chunkFree += name.size();
  chunkLeft -= name.size();
  return at;
}

void NameTable::grow() {
  std::vector<Slot> bigger(slots.size() * 2, Slot{0, 0, 0});
  std::size_t mask = bigger.size() - 1;
  for (const Slot &old : slots) {
    if (old.index == 0)
      continue;
    // The stored hash is enough to place a slot again without reading its name, and names are
    // already distinct, so the probe looks just for a free slot.
    std::size_t s = old.hash & mask;
    while (bigger[s].index != 0)
      s = (s + 1) & mask;
    bigger[s] = old;
  }
  slots.swap(bigger);
}

std::size_t NameTable::locate(std::string_view name, std::uint64_t hash, std::uint64_t key) const {
  std::uint32_t h = static_cast<std::uint32_t>(hash);
  std::size_t mask = slots.size() - 1;
  std::size_t s = h & mask;
  // The probe ends because insertHashed() keeps at least half the slots free. A long name has key
  // 0 and so never matches a short one; its bytes are compared only after the hash agrees.
  for (;; s = (s + 1) & mask) {
    const Slot &slot = slots[s];
    if (slot.index == 0)
      return s;
    if (slot.hash != h || slot.key != key)
      continue;
    if (key != 0)
      return s; // a short name is its key
    const Entry &e = entries[slot.index - 1];
    if (e.size == name.size() && std::memcmp(e.data, name.data(), e.size) == 0)
      return s;
  }
}

std::pair<unsigned int, bool> NameTable::insertHashed(std::string_view name, std::uint64_t hash) {
  std::uint64_t key = shortKey(name);
  std::size_t s = locate(name, hash, key);
  if (slots[s].index != 0)
    return {slots[s].index - 1, false};
  unsigned int index = static_cast<unsigned int>(entries.size());
  entries.push_back(Entry{store(name), name.size()});
  // The slot is filled before grow(), which moves slots and would make s stale. With 64 slots, the
  // 33rd name doubles the table.
  slots[s] = Slot{static_cast<std::uint32_t>(hash), index + 1, key};
  if (entries.size() * 2 > slots.size())
    grow();
  return {index, true};
}

unsigned int NameTable::find(std::string_view name) const {
  std::size_t s = locate(name, hashName(name), shortKey(name));
  return slots[s].index == 0 ? npos : slots[s].index - 1;
}

} // namespace vmr::graphio
