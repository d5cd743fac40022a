/*
 * Packs, thins, relabels and prints a generated edge set held as 64-bit keys. makeSimple() has to
 * run before scramble(), because once ends are swapped 3-5 and 5-3 are different keys and sorting
 * no longer brings them together.
 */
#include "bench/generators/EdgeList.h"

#include <algorithm>
#include <numeric>

namespace graphgen {

namespace {

// Fisher-Yates from the back: slot k - 1 takes a random element among the first k, then stays
// fixed.
template <typename T> void shuffle(std::vector<T> &v, SplitMix &random) {
  for (std::size_t k = v.size(); k > 1; --k)
    std::swap(v[k - 1], v[random.below(k)]);
}

char *writeId(char *p, std::uint32_t id) {
  // Ten digits hold the largest id, 4294967295. They arrive lowest first, so 120 is stored as 0,
  // 2, 1 and copied out backwards.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + id % 10);
    id /= 10;
  } while (id != 0);
  while (n > 0)
    *p++ = digits[--n];
  return p;
}

} // namespace

void EdgeList::makeSimple() {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

void EdgeList::keepRandom(std::size_t count, SplitMix &random) {
  if (keys.size() <= count)
    return;
  shuffle(keys, random);
  keys.resize(count);
}

void EdgeList::scramble(SplitMix &random) {
  std::vector<std::uint32_t> newId(nbNodes);
  std::iota(newId.begin(), newId.end(), 0u);
  shuffle(newId, random);
  for (std::uint64_t &key : keys) {
    std::uint64_t u = newId[key >> 32];
    std::uint64_t v = newId[key & 0xffffffffu];
    // One bit decides the orientation: the text reader sees both orders.
    if (random.next() & 1)
      std::swap(u, v);
    key = (u << 32) | v;
  }
  shuffle(keys, random);
}

bool EdgeList::write(std::FILE *out) const {
  static const std::size_t bufferSize = 1 << 20;
  std::vector<char> buffer(bufferSize);
  char *p = buffer.data();
  // A line needs at most 22 bytes (two ten-digit ids, space, newline), so one started below this
  // mark fits.
  char *const flushAt = buffer.data() + bufferSize - 32;
  for (std::uint64_t key : keys) {
    p = writeId(p, static_cast<std::uint32_t>(key >> 32));
    *p++ = ' ';
    p = writeId(p, static_cast<std::uint32_t>(key & 0xffffffffu));
    *p++ = '\n';
    if (p >= flushAt) {
      if (std::fwrite(buffer.data(), 1, p - buffer.data(), out) != std::size_t(p - buffer.data()))
        return false;
      p = buffer.data();
    }
  }
  if (std::fwrite(buffer.data(), 1, p - buffer.data(), out) != std::size_t(p - buffer.data()))
    return false;
  return std::fflush(out) == 0;
}

} // namespace graphgen
