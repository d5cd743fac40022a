/*
 * Stores names and finds them again by hash. insert and find both go through slotOf, which walks
 * the slots and compares names in the arena; insert appends a record when the name is new. Slots
 * hold offsets, not pointers, so records stay valid when the arena moves.
 */
#include "distributed/NameShard.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vmr::distributed {

// The table must be non-empty and keep a free slot: reaching one ends the search for an absent
// name, and insert then fills it.
std::size_t NameShard::slotOf(std::string_view name, std::uint64_t hash, bool &found) const {
  const std::size_t mask = slots.size() - 1;
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000u;
  for (std::size_t s = startOf(hash);; s = (s + 1) & mask) {
    const std::uint64_t slot = slots[s];
    if (slot == 0) {
      found = false;
      return s;
    }
    if ((slot & 0xFFFFFFFF00000000u) != tag)
      continue;
    const Record r = static_cast<Record>(slot) - 1;
    if (word(r, 2) == name.size() &&
        std::memcmp(&arena[std::size_t(r) + 3], name.data(), name.size()) == 0) {
      found = true;
      return s;
    }
  }
}

std::pair<NameShard::Record, bool> NameShard::insert(std::string_view name, std::uint64_t hash) {
  // Growing moves slots, so it comes before slotOf: 1024 slots take 716 names (7160 <= 7168), and
  // the next insert doubles them.
  if (slots.empty() || (used + 1) * 10 > slots.size() * 7)
    grow();
  bool found;
  const std::size_t s = slotOf(name, hash, found);
  if (found)
    return {static_cast<Record>(slots[s]) - 1, false};
  const std::size_t at = arena.size();
  const std::size_t words = 3 + (name.size() + 3) / 4;
  // Keeps at + 1 within a slot's low 32 bits and every record below noRecord.
  if (at + words >= UINT32_MAX)
    throw std::length_error("more than 16 GiB of node names on one process");
  arena.resize(at + words, 0);
  arena[at] = noPosition;
  arena[at + 2] = static_cast<std::uint32_t>(name.size());
  std::memcpy(&arena[at + 3], name.data(), name.size());
  // Storing at + 1 keeps the slot of record 0 from looking free when the hash's high half is zero.
  slots[s] = (hash & 0xFFFFFFFF00000000u) | (at + 1);
  ++used;
  return {static_cast<Record>(at), true};
}

NameShard::Record NameShard::find(std::string_view name, std::uint64_t hash) const {
  bool found;
  const std::size_t s = slotOf(name, hash, found);
  return found ? static_cast<Record>(slots[s]) - 1 : noRecord;
}

void NameShard::findEach(const std::vector<Lookup> &names, std::vector<Record> &found,
                         int threads) const {
  found.resize(names.size());
  const std::int64_t count = static_cast<std::int64_t>(names.size());
  constexpr std::int64_t chunk = 4096;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) if (count > chunk)
  // find only reads the shard and each chunk writes its own part of found, so the threads need no
  // lock.
  for (std::int64_t from = 0; from < count; from += chunk) {
    const std::size_t stop = static_cast<std::size_t>(std::min(count, from + chunk));
    for (std::size_t i = static_cast<std::size_t>(from); i < stop; ++i) {
      prefetchAhead(names, i, stop);
      found[i] = find(names[i].name, names[i].hash);
    }
  }
}

void NameShard::compact() {
  arena.shrink_to_fit();
}

void NameShard::grow() {
  std::vector<std::uint64_t> old(slots.empty() ? 1024 : slots.size() * 2, 0);
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0)
      continue;
    // The stored names are distinct, so the first free slot will do without comparing any.
    std::size_t s = startOf(slot);
    while (slots[s] != 0)
      s = (s + 1) & mask;
    slots[s] = slot;
  }
}

} // namespace vmr::distributed
