#include "graphio/graph/NameTable.h"

#include <omp.h>

#include <algorithm>
#include <cstring>

namespace vmr::graphio {

namespace {

constexpr std::size_t chunkSize = std::size_t(1) << 20;
// Chunks double from this size up to chunkSize, so that a small table (most
// graphs, and every table a fuzzing run makes) does not take a whole one.
constexpr std::size_t firstChunkSize = std::size_t(1) << 10;
constexpr std::size_t firstSlots = 16;

inline std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  x ^= x >> 32;
  return x;
}

template <typename T> void releaseOrClear(std::vector<T> &v) {
  if (v.capacity() > 4096)
    std::vector<T>().swap(v);
  else
    v.clear();
}

} // namespace

std::uint64_t hashName(std::string_view name) {
  const char *p = name.data();
  std::size_t n = name.size();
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

NameTable::NameTable() : shards(std::size_t(1) << shardBits) {
  for (std::size_t i = 0; i < shards.size(); ++i) {
    shards[i].top = static_cast<std::uint32_t>(i << (32 - shardBits)) & PENDING;
    shards[i].slots.assign(firstSlots, Slot{0, 0, 0});
  }
}

std::uint64_t NameTable::shortKey(std::string_view name) {
  if (name.size() > 7)
    return 0;
  std::uint64_t key = std::uint64_t(0x80 | name.size()) << 56;
  for (std::size_t i = 0; i < name.size(); ++i)
    key |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
  return key;
}

const char *NameTable::store(Shard &s, std::string_view name) {
  if (name.size() > chunkSize / 4) {
    // A large name gets a block of its own, so the space left in the current
    // chunk is not wasted.
    s.chunks.push_back(std::make_unique<char[]>(name.size()));
    std::memcpy(s.chunks.back().get(), name.data(), name.size());
    return s.chunks.back().get();
  }
  if (name.size() > s.chunkLeft) {
    std::size_t size =
        std::min(chunkSize, firstChunkSize << std::min<std::size_t>(s.chunks.size(), 10));
    size = std::max(size, name.size());
    s.chunks.push_back(std::make_unique<char[]>(size));
    s.chunkFree = s.chunks.back().get();
    s.chunkLeft = size;
  }
  char *at = s.chunkFree;
  if (!name.empty())
    std::memcpy(at, name.data(), name.size());
  s.chunkFree += name.size();
  s.chunkLeft -= name.size();
  return at;
}

void NameTable::grow(Shard &s) {
  std::vector<Slot> bigger(s.slots.size() * 2, Slot{0, 0, 0});
  std::size_t mask = bigger.size() - 1;
  for (const Slot &old : s.slots) {
    if (old.index == 0)
      continue;
    std::size_t at = old.hash & mask;
    while (bigger[at].index != 0)
      at = (at + 1) & mask;
    bigger[at] = old;
    if ((old.hash & PENDING) != s.top)
      s.pending[old.index - 1].slot = at;
  }
  s.slots.swap(bigger);
}

std::size_t NameTable::locate(const Shard &s, std::string_view name, std::uint32_t hash,
                              std::uint64_t key) const {
  std::size_t mask = s.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot &slot = s.slots[at];
    if (slot.index == 0)
      return at;
    if ((slot.hash | PENDING) != (hash | PENDING) || slot.key != key)
      continue;
    if (key != 0)
      return at; // a short name is its key
    const char *data;
    std::size_t size;
    if (slot.hash == hash) {
      data = entries[slot.index - 1].data;
      size = entries[slot.index - 1].size;
    } else {
      data = s.pending[slot.index - 1].data;
      size = s.pending[slot.index - 1].size;
    }
    if (size == name.size() && std::memcmp(data, name.data(), size) == 0)
      return at;
  }
}

std::pair<unsigned int, bool> NameTable::insertHashed(std::string_view name, std::uint64_t hash) {
  if (numbers) {
    std::uint32_t number;
    if (canonicalNumber(name.data(), name.size(), number) && number < numberLimit())
      return insertNumber(name, number);
    hashAll();
  }
  const std::uint32_t h = static_cast<std::uint32_t>(hash);
  Shard &s = shards[shardOf(h)];
  const std::uint64_t key = shortKey(name);
  const std::size_t at = locate(s, name, h, key);
  if (s.slots[at].index != 0)
    return {s.slots[at].index - 1, false};
  const unsigned int index = static_cast<unsigned int>(entries.size());
  entries.push_back(Entry{store(s, name), name.size()});
  s.slots[at] = Slot{h, index + 1, key};
  if (++s.used * 2 > s.slots.size())
    grow(s);
  return {index, true};
}

unsigned int NameTable::find(std::string_view name) const {
  if (numbers) {
    std::uint32_t number;
    if (!canonicalNumber(name.data(), name.size(), number) || number >= byNumber.size() ||
        byNumber[number] == 0)
      return npos;
    return byNumber[number] - 1;
  }
  const std::uint32_t h = static_cast<std::uint32_t>(hashName(name));
  const Shard &s = shards[shardOf(h)];
  const std::size_t at = locate(s, name, h, shortKey(name));
  return s.slots[at].index == 0 ? npos : s.slots[at].index - 1;
}

std::size_t NameTable::numberLimit() const {
  const std::size_t names = std::max<std::size_t>(entries.size(), expected);
  return std::min<std::size_t>(std::max<std::size_t>(std::size_t(1) << 22, 8 * names), 1000000000);
}

bool NameTable::canonicalNumber(const char *data, std::size_t size, std::uint32_t &number) {
  if (size == 0 || size > 9 || (data[0] == '0' && size > 1))
    return false;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned int digit = static_cast<unsigned char>(data[i]) - unsigned('0');
    if (digit > 9)
      return false;
    value = value * 10 + digit;
  }
  number = value;
  return true;
}

void NameTable::coverNumber(std::uint32_t number) {
  if (number < byNumber.size())
    return;
  const std::size_t wanted = std::size_t(number) + 1;
  byNumber.resize(std::max(wanted, std::min(2 * byNumber.size(), numberLimit())), 0);
}

std::pair<unsigned int, bool> NameTable::insertNumber(std::string_view name, std::uint32_t number) {
  coverNumber(number);
  if (byNumber[number] != 0)
    return {byNumber[number] - 1, false};
  const unsigned int index = static_cast<unsigned int>(entries.size());
  entries.push_back(Entry{store(numberText, name), name.size()});
  byNumber[number] = index + 1;
  return {index, true};
}

void NameTable::hashAll() {
  numbers = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view name(entries[i].data, entries[i].size);
    const std::uint32_t h = static_cast<std::uint32_t>(hashName(name));
    Shard &s = shards[shardOf(h)];
    const std::uint64_t key = shortKey(name);
    s.slots[locate(s, name, h, key)] = Slot{h, static_cast<std::uint32_t>(i + 1), key};
    if (++s.used * 2 > s.slots.size())
      grow(s);
  }
  std::vector<std::uint32_t>().swap(byNumber); // assigning {} would keep the capacity
}

// Three steps: the numbers of the batch's names read on all threads (and
// checked: any other name ends the numbers' form); their indices looked up
// in the array on all threads, the positions of numbers not held marked;
// then those numbered on one thread in order of position, which gives the
// indices of the inserts one after another. Nothing is allocated on the
// team's threads, whose allocator arenas would keep the memory.
bool NameTable::insertNumberBatch(const std::vector<Run> &runs, unsigned int *indices,
                                  int threads) {
  std::vector<std::size_t> runStart(runs.size() + 1, 0);
  for (std::size_t r = 0; r < runs.size(); ++r)
    runStart[r + 1] = runStart[r] + runs[r].second;
  const std::size_t total = runStart.back();
  const std::size_t parts = static_cast<std::size_t>(std::max(threads, 1));
  const std::size_t limit = numberLimit();
  // Numbers are below 10^9 < 2^30: the top bit marks a number not held.
  constexpr std::uint32_t missing = 0x80000000u;
  std::vector<std::uint32_t> largest(parts, 0);
  std::vector<std::size_t> misses(parts, 0), firstMiss(parts, 0);
  bool other = false, outOfMemory = false;
  auto partBegin = [&](std::size_t part) { return total * part / parts; };
  // The run that holds position p, from the run r of an earlier position.
  auto runOf = [&](std::size_t p, std::size_t r) {
    while (p >= runStart[r + 1])
      ++r;
    return r;
  };
  auto firstRun = [&](std::size_t p) {
    return static_cast<std::size_t>(std::upper_bound(runStart.begin(), runStart.end(), p) -
                                    runStart.begin() - 1);
  };
  const long partCount = static_cast<long>(parts);
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(static, 1)
    for (long part = 0; part < partCount; ++part) {
      const std::size_t k = static_cast<std::size_t>(part);
      std::uint32_t most = 0;
      std::size_t r = firstRun(partBegin(k));
      for (std::size_t p = partBegin(k); p < partBegin(k + 1); ++p) {
        r = runOf(p, r);
        const NameRef &ref = runs[r].first[p - runStart[r]];
        std::uint32_t number;
        if (!canonicalNumber(ref.data, ref.size, number) || number >= limit) {
#pragma omp atomic write
          other = true;
          break;
        }
        indices[p] = number;
        most = std::max(most, number);
      }
      largest[k] = most;
    }
#pragma omp single
    {
      try {
        if (!other)
          coverNumber(*std::max_element(largest.begin(), largest.end()));
      } catch (const std::bad_alloc &) {
        outOfMemory = true;
      }
    }
    if (!other && !outOfMemory) {
#pragma omp for schedule(static, 1)
      for (long part = 0; part < partCount; ++part) {
        const std::size_t k = static_cast<std::size_t>(part);
        std::size_t count = 0, first = 0;
        for (std::size_t p = partBegin(k); p < partBegin(k + 1); ++p) {
          const std::uint32_t held = byNumber[indices[p]];
          if (held != 0) {
            indices[p] = held - 1;
          } else {
            if (count++ == 0)
              first = p;
            indices[p] |= missing;
          }
        }
        misses[k] = count;
        firstMiss[k] = first;
      }
    }
  }
  if (outOfMemory)
    throw std::bad_alloc();
  if (other)
    return false;
  for (std::size_t k = 0; k < parts; ++k) {
    std::size_t left = misses[k];
    std::size_t r = left > 0 ? firstRun(firstMiss[k]) : 0;
    for (std::size_t p = firstMiss[k]; left > 0; ++p) {
      if ((indices[p] & missing) == 0)
        continue;
      --left;
      std::uint32_t &held = byNumber[indices[p] & ~missing];
      if (held == 0) {
        r = runOf(p, r);
        const NameRef &ref = runs[r].first[p - runStart[r]];
        entries.push_back(Entry{store(numberText, {ref.data, ref.size}), ref.size});
        held = static_cast<std::uint32_t>(entries.size());
      }
      indices[p] = held - 1;
    }
  }
  return true;
}

void NameTable::insertShard(Shard &s, const std::uint32_t *positions, std::size_t count,
                            const std::vector<const NameRef *> &refs, std::uint32_t *found) {
  constexpr std::size_t ahead = 8;
  for (std::size_t k = 0; k < count; ++k) {
    if (k + ahead < count) {
      const std::uint32_t later = refs[positions[k + ahead]]->hash;
      __builtin_prefetch(&s.slots[later & (s.slots.size() - 1)]);
    }
    const std::uint32_t p = positions[k];
    const NameRef &r = *refs[p];
    const std::string_view name(r.data, r.size);
    const std::uint64_t key = shortKey(name);
    const std::size_t at = locate(s, name, r.hash, key);
    Slot &slot = s.slots[at];
    if (slot.index != 0 && slot.hash == r.hash) {
      found[k] = slot.index - 1;
      continue;
    }
    if (slot.index == 0) {
      const std::uint32_t place = static_cast<std::uint32_t>(s.pending.size());
      s.pending.push_back(Pending{store(s, name), r.size, p, at, 0});
      slot = Slot{r.hash ^ PENDING, place + 1, key};
      found[k] = place;
      if (++s.used * 2 > s.slots.size())
        grow(s);
    } else {
      found[k] = slot.index - 1; // pending since earlier in the batch
    }
    s.hits.push_back(static_cast<std::uint32_t>(k));
  }
}

// In one team of threads: the positions grouped by shard (in order within
// each, by a counting sort over parts of the batch); each shard looking its
// names up and keeping the new ones pending; then the new names numbered in
// order of their first position, which a mark per position and a running
// sum give, and each shard's pending names and positions given their index.
void NameTable::insertBatch(const std::vector<Run> &runs, unsigned int *indices, int threads) {
  std::vector<std::size_t> runStart(runs.size() + 1, 0);
  for (std::size_t r = 0; r < runs.size(); ++r)
    runStart[r + 1] = runStart[r] + runs[r].second;
  const std::size_t total = runStart.back();
  if (total == 0)
    return;
  if (numbers) {
    if (insertNumberBatch(runs, indices, threads))
      return;
    hashAll();
  }
  const std::size_t shardCount = shards.size();
  const std::size_t parts = static_cast<std::size_t>(std::max(threads, 1));
  std::vector<const NameRef *> refs(total);
  std::vector<std::size_t> counts(parts * shardCount, 0); // [part][shard], then offsets
  std::vector<std::size_t> shardStart(shardCount + 1, 0);
  // order: the positions by shard; found: what each entry of order found,
  // written by its shard's thread alone; where: the entry of each position.
  std::vector<std::uint32_t> order(total), found(total), where(total);
  std::vector<std::uint32_t> rank(total, 0);
  const std::size_t base = entries.size();
  auto partBegin = [&](std::size_t part) { return total * part / parts; };
  const long runCount = static_cast<long>(runs.size());
  const long partCount = static_cast<long>(parts);
  const long shardTotal = static_cast<long>(shardCount);
  bool outOfMemory = false;

#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (long r = 0; r < runCount; ++r) {
      const Run &run = runs[static_cast<std::size_t>(r)];
      const std::size_t start = runStart[static_cast<std::size_t>(r)];
      for (std::size_t i = 0; i < run.second; ++i)
        refs[start + i] = run.first + i;
    }
#pragma omp for schedule(static, 1)
    for (long part = 0; part < partCount; ++part) {
      std::size_t *c = &counts[static_cast<std::size_t>(part) * shardCount];
      for (std::size_t p = partBegin(static_cast<std::size_t>(part));
           p < partBegin(static_cast<std::size_t>(part) + 1); ++p)
        ++c[shardOf(refs[p]->hash)];
    }
#pragma omp single
    {
      std::size_t running = 0;
      for (std::size_t sh = 0; sh < shardCount; ++sh) {
        shardStart[sh] = running;
        for (std::size_t part = 0; part < parts; ++part) {
          const std::size_t n = counts[part * shardCount + sh];
          counts[part * shardCount + sh] = running;
          running += n;
        }
      }
      shardStart[shardCount] = running;
    }
#pragma omp for schedule(static, 1)
    for (long part = 0; part < partCount; ++part) {
      std::size_t *at = &counts[static_cast<std::size_t>(part) * shardCount];
      for (std::size_t p = partBegin(static_cast<std::size_t>(part));
           p < partBegin(static_cast<std::size_t>(part) + 1); ++p) {
        const std::size_t to = at[shardOf(refs[p]->hash)]++;
        order[to] = static_cast<std::uint32_t>(p);
        where[p] = static_cast<std::uint32_t>(to);
      }
    }
#pragma omp for schedule(dynamic, 1)
    for (long sh = 0; sh < shardTotal; ++sh) {
      try {
        const std::size_t begin = shardStart[static_cast<std::size_t>(sh)];
        insertShard(shards[static_cast<std::size_t>(sh)], order.data() + begin,
                    shardStart[static_cast<std::size_t>(sh) + 1] - begin, refs,
                    found.data() + begin);
      } catch (const std::bad_alloc &) {
#pragma omp atomic write
        outOfMemory = true;
      }
    }
#pragma omp single
    {
      // rank[p]: the new names first met before position p.
      for (const Shard &sh : shards)
        for (const Pending &pe : sh.pending)
          rank[pe.first] = 1;
      std::uint32_t sum = 0;
      for (std::uint32_t &r : rank) {
        const std::uint32_t here = r;
        r = sum;
        sum += here;
      }
      try {
        if (!outOfMemory)
          entries.resize(base + sum);
      } catch (const std::bad_alloc &) {
        outOfMemory = true;
      }
    }
#pragma omp for schedule(dynamic, 1)
    for (long i = 0; i < shardTotal; ++i) {
      Shard &sh = shards[static_cast<std::size_t>(i)];
      if (!outOfMemory) {
        for (Pending &pe : sh.pending) {
          pe.index = static_cast<unsigned int>(base + rank[pe.first]);
          entries[pe.index] = Entry{pe.data, pe.size};
          Slot &slot = sh.slots[pe.slot];
          slot.hash ^= PENDING;
          slot.index = pe.index + 1;
        }
        std::uint32_t *mine = found.data() + shardStart[static_cast<std::size_t>(i)];
        for (std::uint32_t k : sh.hits)
          mine[k] = sh.pending[mine[k]].index;
      }
      // A batch of many new names (the first ones of a file) leaves long
      // lists, which go rather than stay with the table.
      releaseOrClear(sh.pending);
      releaseOrClear(sh.hits);
    }
#pragma omp for schedule(static)
    for (long p = 0; p < static_cast<long>(total); ++p)
      indices[static_cast<std::size_t>(p)] = found[where[static_cast<std::size_t>(p)]];
  }
  if (outOfMemory)
    throw std::bad_alloc(); // the table is then in no state to be used again
}

} // namespace vmr::graphio
