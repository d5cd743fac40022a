// The greedy colouring in priority order, as one sweep of all nodes in that
// order shared by the threads (see ParallelColouring.h).
#include "metric/plp/ParallelColouring.h"
#include "metric/plp/ParallelFailure.h"
#include "metric/plp/PropagationRules.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <limits>
#include <thread>

#include <omp.h>

namespace plp {

namespace {

// A node's colour is a Word, noColour (the largest Word) until it has one;
// written by the thread that colours the node, and by any thread that
// colours it while waiting for it (the same colour). Priorities are computed
// where they are compared: a few multiplications cost less than a table read
// at random. Once a node has a colour, neighbours after it may get theirs
// while a late thread still reads the node's entries, so every entry is
// compared by priority.
//
// A greedy colour is at most the number of the node's entries, so where no
// node has more than 254 the colours are bytes: the colours read at random,
// one per entry, then come from a table of 1 MB per million nodes, which
// stays in a processor's own cache, where 4 bytes a colour would not.
const std::uint32_t byteColours = 255;
// Colours 0..62 are kept as bits of a mask while a node's entries are read;
// bit 63 says that a neighbour before it has a colour of 63 or more.
const std::uint64_t wideColour = std::uint64_t(1) << 63;

template <class Word> class GreedySweep {
  static constexpr std::uint32_t noColour = std::numeric_limits<Word>::max();

public:
  GreedySweep(const AdjacencySnapshot &graph, std::uint64_t seed)
      : graph(graph), seed(seed), n(graph.size()), word(n), order(n) {
    // Exactly as colouredBefore, the key computed once (the compiler does not
    // lift it out of the entry loop through an inlined draw).
    key = mix64(seed ^
                (static_cast<std::uint64_t>(Stream::colouringPriority) * 0x9e3779b97f4a7c15ULL));
    while ((std::uint64_t(1) << bucketBits) * bucketSize < n && bucketBits < 24)
      ++bucketBits;
    bucketBegin.assign((std::size_t(1) << bucketBits) + 1, 0);
  }

  std::vector<std::uint32_t> run(int threads) {
    ParallelFailure failure;
    const std::uint32_t buckets = static_cast<std::uint32_t>(bucketBegin.size() - 1);
    std::vector<std::uint32_t> counts; // per thread and bucket
    typedef std::pair<std::uint64_t, std::uint32_t> Keyed;
    std::atomic<std::uint32_t> next{0}; // the next bucket to colour
#pragma omp parallel num_threads(threads)
    {
      std::vector<Keyed> keyed; // a bucket with its priorities
      forEach(
          n, failure,
          [&](std::uint32_t v) {
            word[v].store(static_cast<Word>(noColour), std::memory_order_relaxed);
          },
          4096);
      sortIntoBuckets(counts, failure);
      forEach(
          buckets, failure,
          [&](std::uint32_t b) {
            keyed.clear();
            for (std::uint32_t i = bucketBegin[b]; i < bucketBegin[b + 1]; ++i)
              keyed.emplace_back(priority(order[i]), order[i]);
            std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
              return colouredBefore(a.first, a.second, b.first, b.second);
            });
            for (std::uint32_t i = bucketBegin[b]; i < bucketBegin[b + 1]; ++i)
              order[i] = keyed[i - bucketBegin[b]].second;
          },
          16);
      // Buckets are handed out in order, so a node waits only for nodes
      // before it in the greedy order that another thread is colouring now
      // (or has been handed); the first node not coloured never waits.
      std::vector<std::uint32_t> used; // stamps for colours beyond the mask
      for (;;) {
        const std::uint32_t b = next.fetch_add(1, std::memory_order_relaxed);
        if (b >= buckets || failure.raised())
          break;
        try {
          // The nodes come in no memory order: their offsets and entries
          // are fetched ahead, so that their misses overlap.
          const std::uint32_t last = bucketBegin[b + 1];
          for (std::uint32_t i = bucketBegin[b]; i < last; ++i) {
            if (i + 2 * ahead < last)
              graph.prefetchOffsets(order[i + 2 * ahead]);
            if (i + ahead < last)
              graph.prefetchEntries(order[i + ahead]);
            if (!colour(order[i], used, failure))
              break;
          }
        } catch (...) {
          failure.capture();
        }
      }
    }
    failure.rethrow();
    std::vector<std::uint32_t> colours(n);
    for (std::uint32_t v = 0; v < n; ++v)
      colours[v] = word[v].load(std::memory_order_relaxed);
    return colours;
  }

private:
  std::uint64_t priority(std::uint32_t v) const {
    return mix64(key + v); // colouringPriority(seed, v)
  }

  // u's colour once it has one; noColour when the run failed meanwhile
  // (then u may never be coloured). While u has none, the waiting thread
  // colours u itself as soon as every neighbour before u has a colour: a
  // colour is a function of those alone, so both threads write the same one,
  // and a thread that is not running (on a loaded machine) holds up no
  // other. Else it yields the processor.
  std::uint32_t coloured(std::uint32_t u, std::vector<std::uint32_t> &used,
                         const ParallelFailure &failure) {
    for (unsigned spins = 0;; ++spins) {
      const std::uint32_t c = word[u].load(std::memory_order_acquire);
      if (c != noColour || failure.raised())
        return c;
      std::uint32_t found;
      if (smallestFree(u, used, failure, false, found)) {
        word[u].store(static_cast<Word>(found), std::memory_order_release);
        return found;
      }
      if (spins >= 16)
        std::this_thread::yield();
    }
  }

  // Gives v the smallest colour no neighbour before it has. False when the
  // run failed meanwhile.
  bool colour(std::uint32_t v, std::vector<std::uint32_t> &used, const ParallelFailure &failure) {
    std::uint32_t c;
    if (!smallestFree(v, used, failure, true, c))
      return false;
    word[v].store(static_cast<Word>(c), std::memory_order_release);
    return true;
  }

  // The smallest colour no neighbour before v has, in found; a neighbour
  // before v without a colour is waited for (mayWait) or ends the search
  // with false. False too when the run failed meanwhile.
  bool smallestFree(std::uint32_t v, std::vector<std::uint32_t> &used,
                    const ParallelFailure &failure, bool mayWait, std::uint32_t &found) {
    const std::uint64_t pv = priority(v);
    const std::uint32_t *entries = graph.entries(v);
    const std::uint32_t d = graph.degree(v);
    std::uint64_t seen = 0;
    // Without a branch on the comparison, which goes either way at random:
    // the reads of the neighbours' colours then overlap.
    for (std::uint32_t j = 0; j < d; ++j) {
      const std::uint32_t u = entries[j];
      std::uint32_t c = word[u].load(std::memory_order_relaxed);
      const bool earlier = u != v && colouredBefore(priority(u), u, pv, v);
      if (earlier && c == noColour) {
        if (!mayWait)
          return false;
        c = coloured(u, used, failure);
        if (c == noColour)
          return false;
      }
      const std::uint64_t bit = c < 63 ? std::uint64_t(1) << (c & 63) : wideColour;
      seen |= earlier ? bit : 0;
    }
    std::uint32_t c = 0;
    if (seen & wideColour) {
      // Every neighbour before v has its colour now.
      for (std::uint32_t j = 0; j < d; ++j) {
        const std::uint32_t u = entries[j];
        if (u == v || !colouredBefore(priority(u), u, pv, v))
          continue;
        const std::uint32_t cu = word[u].load(std::memory_order_relaxed);
        if (cu >= used.size())
          used.resize(std::size_t(cu) + 1, 0);
        used[cu] = v + 1;
      }
      while (c < used.size() && used[c] == v + 1)
        ++c;
    } else {
      while (seen & (std::uint64_t(1) << c))
        ++c;
    }
    found = c;
    return true;
  }

  // The bucket of a node by the high bits of its priority, the highest
  // priorities in bucket 0.
  std::uint32_t bucketOf(std::uint32_t v) const {
    const std::uint32_t hv = static_cast<std::uint32_t>(priority(v) >> 32);
    return bucketBits == 0 ? 0 : ~hv >> (32 - bucketBits);
  }

  // order becomes the nodes bucket by bucket (a counting sort: each thread
  // counts and places a slice of the positions). Called by every thread of
  // the team; ends with a barrier.
  void sortIntoBuckets(std::vector<std::uint32_t> &counts, ParallelFailure &failure) {
    const std::uint32_t buckets = static_cast<std::uint32_t>(bucketBegin.size() - 1);
    const std::uint32_t team = static_cast<std::uint32_t>(omp_get_num_threads());
    const std::uint32_t me = static_cast<std::uint32_t>(omp_get_thread_num());
    const std::uint32_t first = static_cast<std::uint32_t>(std::uint64_t(n) * me / team);
    const std::uint32_t last = static_cast<std::uint32_t>(std::uint64_t(n) * (me + 1) / team);
#pragma omp single
    {
      try {
        counts.assign(std::size_t(team) * buckets, 0);
      } catch (...) {
        failure.capture();
      }
    }
    if (failure.raised())
      return; // on every thread alike: raised before the single's barrier
    std::uint32_t *mine = counts.data() + std::size_t(me) * buckets;
    for (std::uint32_t v = first; v < last; ++v)
      ++mine[bucketOf(v)];
#pragma omp barrier
#pragma omp single
    {
      // Bucket by bucket, thread by thread: each thread's start in a bucket.
      std::uint32_t at = 0;
      for (std::uint32_t b = 0; b < buckets; ++b) {
        bucketBegin[b] = at;
        for (std::uint32_t t = 0; t < team; ++t) {
          const std::uint32_t c = counts[std::size_t(t) * buckets + b];
          counts[std::size_t(t) * buckets + b] = at;
          at += c;
        }
      }
      bucketBegin[buckets] = at;
    }
    for (std::uint32_t v = first; v < last; ++v)
      order[mine[bucketOf(v)]++] = v;
#pragma omp barrier
  }

  // Nodes of a bucket on average. The threads colour neighbouring buckets at
  // once, and a node waits when a neighbour before it is in one of those
  // not done yet: small buckets keep that rare.
  static const std::uint32_t bucketSize = 64;
  // How many nodes ahead the entries are fetched (their offsets twice as far).
  static const std::uint32_t ahead = 8;

  const AdjacencySnapshot &graph;
  const std::uint64_t seed;
  const std::uint32_t n;
  std::uint64_t key;
  std::vector<std::atomic<Word>> word; // the colours
  // The nodes in the greedy order: buckets of decreasing priority, each in
  // that order; bucket b is order[bucketBegin[b]] .. order[bucketBegin[b + 1] - 1].
  std::vector<std::uint32_t> order;
  unsigned bucketBits = 0;
  std::vector<std::uint32_t> bucketBegin;
};

} // namespace

std::vector<std::uint32_t> greedyColouring(const AdjacencySnapshot &graph, std::uint64_t seed,
                                           int threads) {
  std::uint32_t largest = 0;
  const std::int64_t n = graph.size();
#pragma omp parallel for num_threads(threads) schedule(static) reduction(max : largest)
  for (std::int64_t v = 0; v < n; ++v)
    largest = std::max(largest, graph.degree(static_cast<std::uint32_t>(v)));
  if (largest < byteColours)
    return GreedySweep<std::uint8_t>(graph, seed).run(threads);
  return GreedySweep<std::uint32_t>(graph, seed).run(threads);
}

ColourClasses colourClasses(const AdjacencySnapshot &graph, std::uint64_t seed, int threads) {
  const std::vector<std::uint32_t> colour = greedyColouring(graph, seed, threads);
  ColourClasses classes;
  std::uint32_t colours = 0;
  for (std::uint32_t c : colour)
    colours = std::max(colours, c + 1);
  classes.begin.assign(std::size_t(colours) + 1, 0);
  for (std::uint32_t c : colour)
    ++classes.begin[c + 1];
  for (std::uint32_t c = 0; c < colours; ++c)
    classes.begin[c + 1] += classes.begin[c];
  classes.members.resize(colour.size());
  std::vector<std::uint32_t> next(classes.begin.begin(), classes.begin.end() - 1);
  for (std::uint32_t v = 0; v < colour.size(); ++v)
    classes.members[next[colour[v]]++] = v;
  return classes;
}

} // namespace plp
