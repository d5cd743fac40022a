#include "graphio/graph/NameTable.h"

#include <omp.h>

#include <algorithm>
#include <charconv>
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

namespace {

// Numbers are below 10^9 < 2^30, so that the top bit of a batch's index
// word can mark a number not held (missing) while the batch numbers.
constexpr std::uint32_t missing = 0x80000000u;
constexpr std::uint32_t numberMask = 0x3FFFFFFFu;
// A number claimed by a batch position p, before it is numbered, holds
// claimed | p in the array; a held number's index + 1 is below 2^30.
constexpr std::uint32_t claimed = 0x80000000u;
// Fewer missing positions than this per thread are numbered on one
// thread: the team's extra waits (each as long as the slowest thread on a
// loaded machine) would cost more than they save. In a file's first batch
// nearly every position misses; in the later ones a few percent or fewer.
constexpr std::size_t parallelMissesPerThread = std::size_t(1) << 13;
// The steps of a batch split it into this many parts (and its numbers into
// as many ranges) per thread, taken in turn, so that a thread slowed by the
// machine's other work takes fewer.
constexpr std::size_t partsPerThread = 4;

unsigned int decimalDigits(std::uint32_t number) {
  unsigned int digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

// Relaxed atomic access to a word of the array that a batch's numbering
// reads on one thread while another may write it.
std::uint32_t loadWord(const std::uint32_t &word) {
  return __atomic_load_n(&word, __ATOMIC_RELAXED);
}
void storeWord(std::uint32_t &word, std::uint32_t value) {
  __atomic_store_n(&word, value, __ATOMIC_RELAXED);
}

} // namespace

// The positions of a batch whose numbers are not held, per part of the
// batch, and counted per range of numbers [g << shift, (g + 1) << shift).
struct NameTable::Misses {
  std::size_t total = 0, parts = 1;
  std::unique_ptr<std::uint32_t[]> at; // part k's from at + begin(k), in order
  std::vector<std::size_t> count;      // per part
  unsigned int shift = 0;
  std::size_t ranges = 1;
  std::size_t stride = 8;           // a row of whole cache lines per part
  std::vector<std::size_t> inRange; // [part * stride + range]

  std::size_t begin(std::size_t part) const { return total * part / parts; }
};

// Two passes on all threads: the numbers of the batch's names read (and
// checked: any other name ends the numbers' form), then their indices
// looked up in the array, the positions of numbers not held (missing)
// listed per part and counted per range of numbers; the second pass has no
// branch on the data, so that many of its reads of the array are under way
// at once. The missing positions are then numbered in order of first
// position, which gives the indices of the inserts one after another: on
// one thread when few, else on all threads (numberMisses). Large blocks are
// allocated on the calling thread or by the team's master, whose allocator
// arena gives its memory back.
bool NameTable::insertNumberBatch(const std::vector<Run> &runs, unsigned int *indices,
                                  int threads) {
  std::vector<std::size_t> runStart(runs.size() + 1, 0);
  for (std::size_t r = 0; r < runs.size(); ++r)
    runStart[r + 1] = runStart[r] + runs[r].second;
  Misses m;
  m.total = runStart.back();
  m.parts = threads > 1 ? partsPerThread * static_cast<std::size_t>(threads) : 1;
  m.at.reset(new std::uint32_t[m.total]);
  m.count.assign(m.parts, 0);
  m.stride = (m.parts + 7) / 8 * 8;
  m.inRange.assign(m.parts * m.stride, 0);
  const std::size_t limit = numberLimit();
  std::vector<std::uint32_t> largest(m.parts, 0);
  bool other = false, outOfMemory = false;
  const long partCount = static_cast<long>(m.parts);
#pragma omp parallel num_threads(threads)
  {
#pragma omp for schedule(dynamic, 1)
    for (long part = 0; part < partCount; ++part) {
      const std::size_t k = static_cast<std::size_t>(part);
      std::uint32_t most = 0;
      std::size_t r = static_cast<std::size_t>(
          std::upper_bound(runStart.begin(), runStart.end(), m.begin(k)) - runStart.begin() - 1);
      for (std::size_t p = m.begin(k); p < m.begin(k + 1); ++p) {
        while (p >= runStart[r + 1])
          ++r;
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
#pragma omp master
    {
      try {
        if (!other) {
          const std::uint32_t most = *std::max_element(largest.begin(), largest.end());
          coverNumber(most);
          while ((most >> m.shift) >= m.parts)
            ++m.shift;
          m.ranges = (most >> m.shift) + 1;
        }
      } catch (const std::bad_alloc &) {
        outOfMemory = true;
      }
    }
#pragma omp barrier
    if (!other && !outOfMemory) {
#pragma omp for schedule(dynamic, 1)
      for (long part = 0; part < partCount; ++part) {
        const std::size_t k = static_cast<std::size_t>(part);
        std::uint32_t *at = m.at.get() + m.begin(k);
        std::size_t *inRange = &m.inRange[k * m.stride];
        std::size_t count = 0;
        for (std::size_t p = m.begin(k); p < m.begin(k + 1); ++p) {
          const std::uint32_t number = indices[p];
          const std::uint32_t held = byNumber[number];
          indices[p] = held != 0 ? held - 1 : number | missing;
          at[count] = static_cast<std::uint32_t>(p);
          count += held == 0;
          inRange[number >> m.shift] += held == 0;
        }
        m.count[k] = count;
      }
    }
  }
  if (outOfMemory)
    throw std::bad_alloc();
  if (other)
    return false;
  std::size_t allMisses = 0;
  for (std::size_t count : m.count)
    allMisses += count;
  if (threads > 1 && allMisses >= parallelMissesPerThread * static_cast<std::size_t>(threads) &&
      m.total < claimed) {
    numberMisses(indices, m, allMisses, threads);
    return true;
  }
  for (std::size_t k = 0; k < m.parts; ++k) {
    const std::uint32_t *at = m.at.get() + m.begin(k);
    for (std::size_t i = 0; i < m.count[k]; ++i) {
      unsigned int &index = indices[at[i]];
      const std::uint32_t number = index & numberMask;
      std::uint32_t &held = byNumber[number];
      if (held == 0) {
        char text[9];
        const std::size_t size =
            static_cast<std::size_t>(std::to_chars(text, text + 9, number).ptr - text);
        entries.push_back(Entry{store(numberText, {text, size}), size});
        held = static_cast<std::uint32_t>(entries.size());
      }
      index = held - 1;
    }
  }
  return true;
}

// The missing positions, grouped by range of numbers with a counting sort
// over the parts (in order of position within each range), let one thread
// per range claim each of its numbers for the first position that brings
// it, writing claimed | position into the array (no two threads write one
// number), and count the claims per part and their text's bytes. Each part
// then sums the counts of the parts before it, which gives the index of its
// first new number and its place in one block of text, and numbers its
// first positions (those whose claim is their own), writing the text and
// entries in place; the other missing positions read their number's index,
// once every new number holds one. The entries and the text are sized for
// every missing position at first (pages never written cost address space
// only), then the entries cut to the new ones.
void NameTable::numberMisses(unsigned int *indices, Misses &m, std::size_t allMisses, int threads) {
  const std::size_t parts = m.parts, ranges = m.ranges, stride = m.stride;
  std::vector<std::size_t> rangeStart(ranges + 1, 0);
  // Per range and part: the claims, and their text's bytes.
  std::vector<std::size_t> claims(ranges * stride, 0), claimBytes(ranges * stride, 0);
  std::unique_ptr<std::uint32_t[]> grouped(new std::uint32_t[allMisses]);
  const unsigned int digits = decimalDigits(static_cast<std::uint32_t>(byNumber.size() - 1));
  std::unique_ptr<char[]> block(new char[allMisses * digits]);
  char *const text = block.get();
  numberText.chunks.reserve(numberText.chunks.size() + 1);
  const std::size_t base = entries.size();
  entries.resize(base + allMisses); // the last allocation: a failure leaves the table as it was
  numberText.chunks.push_back(std::move(block));
  // Calls f(p) on each missing position of part k, in order.
  auto eachMiss = [&](std::size_t k, auto &&f) {
    const std::uint32_t *at = m.at.get() + m.begin(k);
    for (std::size_t i = 0; i < m.count[k]; ++i)
      f(at[i]);
  };
  const long partCount = static_cast<long>(parts);
  const long rangeCount = static_cast<long>(ranges);
#pragma omp parallel num_threads(threads)
  {
#pragma omp single
    {
      std::size_t running = 0;
      for (std::size_t g = 0; g < ranges; ++g) {
        rangeStart[g] = running;
        for (std::size_t k = 0; k < parts; ++k) {
          const std::size_t n = m.inRange[k * stride + g];
          m.inRange[k * stride + g] = running;
          running += n;
        }
      }
      rangeStart[ranges] = running;
    }
    // inRange: where each part's positions of each range go in grouped, and
    // after this step where they end.
#pragma omp for schedule(dynamic, 1)
    for (long part = 0; part < partCount; ++part) {
      const std::size_t k = static_cast<std::size_t>(part);
      std::size_t *at = &m.inRange[k * stride];
      eachMiss(k,
               [&](std::uint32_t p) { grouped[at[(indices[p] & numberMask) >> m.shift]++] = p; });
    }
#pragma omp for schedule(dynamic, 1)
    for (long range = 0; range < rangeCount; ++range) {
      const std::size_t g = static_cast<std::size_t>(range);
      std::size_t i = rangeStart[g];
      for (std::size_t k = 0; k < parts; ++k) {
        std::size_t count = 0, bytes = 0;
        for (const std::size_t end = m.inRange[k * stride + g]; i < end; ++i) {
          const std::uint32_t p = grouped[i];
          const std::uint32_t number = indices[p] & numberMask;
          if (byNumber[number] == 0) {
            byNumber[number] = claimed | p;
            ++count;
            bytes += decimalDigits(number);
          }
        }
        claims[g * stride + k] = count;
        claimBytes[g * stride + k] = bytes;
      }
    }
#pragma omp for schedule(dynamic, 1)
    for (long part = 0; part < partCount; ++part) {
      const std::size_t k = static_cast<std::size_t>(part);
      std::size_t index = base, offset = 0;
      for (std::size_t g = 0; g < ranges; ++g)
        for (std::size_t before = 0; before < k; ++before) {
          index += claims[g * stride + before];
          offset += claimBytes[g * stride + before];
        }
      char *at = text + offset;
      eachMiss(k, [&](std::uint32_t p) {
        const std::uint32_t number = indices[p] & numberMask;
        std::uint32_t &word = byNumber[number];
        const std::uint32_t held = loadWord(word);
        if (held == (claimed | p)) {
          char *end = std::to_chars(at, at + digits, number).ptr;
          entries[index] = Entry{at, static_cast<std::size_t>(end - at)};
          at = end;
          storeWord(word, static_cast<std::uint32_t>(index + 1));
          indices[p] = static_cast<unsigned int>(index++);
        } else if ((held & claimed) == 0) {
          indices[p] = held - 1; // numbered already by an earlier part
        }
      });
    }
#pragma omp for schedule(dynamic, 1)
    for (long part = 0; part < partCount; ++part)
      eachMiss(static_cast<std::size_t>(part), [&](std::uint32_t p) {
        if ((indices[p] & missing) != 0)
          indices[p] = byNumber[indices[p] & numberMask] - 1;
      });
  }
  std::size_t news = 0;
  for (std::size_t count : claims)
    news += count;
  entries.resize(base + news);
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
