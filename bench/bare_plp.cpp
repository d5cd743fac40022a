// bare_plp: a bare, non-deterministic parallel label propagation, written
// only to show how fast this machine reads an edge list and propagates
// labels, as the yardstick for "Parallel Label Propagation" end to end. It is
// not a measure of ours and shares no code with one.
//
//   bare_plp [--threads N] EDGELIST
//
// Steps, each timed:
// - read: the file mapped into memory, cut into one piece per thread at line
//   ends; each thread parses its piece with std::from_chars into its own
//   vector of (u, v) pairs ("u v" lines of whole numbers, any blanks between;
//   lines starting with '#' or '%' and blank lines skipped; nodes are 0 to
//   the largest number);
// - build: a compressed adjacency (CSR, both ends of every edge) filled by
//   atomic cursors, so each neighbourhood's order depends on the schedule;
// - propagate: labels start as node ids; asynchronous sweeps in node order
//   (dynamic chunks), each active node takes a most frequent neighbour label
//   (its own when it is among the maxima, else the first maximum found),
//   counted in a per-thread open-addressing tally; a change activates the
//   neighbours; the sweeps stop once fewer than n / 10^5 nodes change.
// Prints one line of key=value figures: the thread count, nodes, edges,
// seconds of each step and in all, sweeps, communities (labels) and the
// modularity of the labels (computed after the timing).
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <omp.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string &why) {
  std::fprintf(stderr, "bare_plp: %s\n", why.c_str());
  std::exit(1);
}

struct Pairs {
  std::vector<std::uint32_t> ends; // u0 v0 u1 v1 ...
  std::uint32_t largest = 0;
};

// Parses the lines that start in [begin, end) (a line started before begin
// belongs to the piece before).
void parsePiece(const char *text, std::size_t size, std::size_t begin, std::size_t end,
                Pairs &out) {
  if (begin > 0)
    while (begin < size && text[begin - 1] != '\n')
      ++begin;
  const char *p = text + begin;
  const char *stop = text + size;
  const char *last = text + end;
  out.ends.reserve((end - begin) / 7);
  while (p < last && p < stop) {
    const char *line = p;
    const char *eol = static_cast<const char *>(std::memchr(p, '\n', std::size_t(stop - p)));
    if (eol == nullptr)
      eol = stop;
    p = eol + 1;
    while (line < eol && (*line == ' ' || *line == '\t'))
      ++line;
    if (line == eol || *line == '#' || *line == '%' || *line == '\r')
      continue;
    std::uint32_t u = 0, v = 0;
    auto first = std::from_chars(line, eol, u);
    const char *q = first.ptr;
    while (q < eol && (*q == ' ' || *q == '\t' || *q == ','))
      ++q;
    auto second = std::from_chars(q, eol, v);
    if (first.ec != std::errc() || second.ec != std::errc())
      fail("not a line of two whole numbers: " + std::string(line, eol));
    out.ends.push_back(u);
    out.ends.push_back(v);
    out.largest = std::max(out.largest, std::max(u, v));
  }
}

struct Csr {
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> neighbours;
};

Csr build(const std::vector<Pairs> &pieces, std::uint32_t n) {
  Csr g;
  std::vector<std::atomic<std::uint64_t>> cursor(std::size_t(n) + 1);
#pragma omp parallel for schedule(static)
  for (std::int64_t v = 0; v <= static_cast<std::int64_t>(n); ++v)
    cursor[v].store(0, std::memory_order_relaxed);
#pragma omp parallel for schedule(dynamic, 1)
  for (std::size_t t = 0; t < pieces.size(); ++t)
    for (std::uint32_t end : pieces[t].ends)
      cursor[end].fetch_add(1, std::memory_order_relaxed);
  g.offsets.resize(std::size_t(n) + 1);
  std::uint64_t total = 0;
  for (std::uint32_t v = 0; v < n; ++v) {
    g.offsets[v] = total;
    total += cursor[v].load(std::memory_order_relaxed);
    cursor[v].store(g.offsets[v], std::memory_order_relaxed);
  }
  g.offsets[n] = total;
  g.neighbours.resize(total);
#pragma omp parallel for schedule(dynamic, 1)
  for (std::size_t t = 0; t < pieces.size(); ++t) {
    const std::vector<std::uint32_t> &e = pieces[t].ends;
    for (std::size_t i = 0; i + 1 < e.size(); i += 2) {
      g.neighbours[cursor[e[i]].fetch_add(1, std::memory_order_relaxed)] = e[i + 1];
      g.neighbours[cursor[e[i + 1]].fetch_add(1, std::memory_order_relaxed)] = e[i];
    }
  }
  return g;
}

// Label sums of one node: open addressing, cleared through the slots used.
class Tally {
public:
  void prepare(std::uint64_t entries) {
    std::size_t size = 16;
    while (size < 2 * entries)
      size *= 2;
    if (size > keys.size()) {
      keys.assign(size, UINT32_MAX);
      counts.resize(size);
    }
    mask = size - 1;
  }
  void add(std::uint32_t label) {
    std::size_t s = (label * 0x9e3779b1u) & mask;
    while (keys[s] != label && keys[s] != UINT32_MAX)
      s = (s + 1) & mask;
    if (keys[s] == UINT32_MAX) {
      keys[s] = label;
      counts[s] = 0;
      used.push_back(s);
    }
    ++counts[s];
  }
  // The own label when it is among the maxima, else the first maximum.
  std::uint32_t best(std::uint32_t own) {
    std::uint32_t chosen = own, top = 0;
    for (std::size_t s : used) {
      if (counts[s] > top || (counts[s] == top && keys[s] == own)) {
        top = counts[s];
        chosen = keys[s];
      }
    }
    for (std::size_t s : used)
      keys[s] = UINT32_MAX;
    used.clear();
    return chosen;
  }

private:
  std::vector<std::uint32_t> keys, counts;
  std::vector<std::size_t> used;
  std::size_t mask = 0;
};

double modularity(const Csr &g, const std::vector<std::uint32_t> &label) {
  const std::size_t n = g.offsets.size() - 1;
  const double entries = static_cast<double>(g.offsets[n]);
  if (entries == 0)
    return 0;
  std::vector<double> degree(n, 0), inside(n, 0);
  for (std::size_t v = 0; v < n; ++v) {
    degree[label[v]] += static_cast<double>(g.offsets[v + 1] - g.offsets[v]);
    for (std::uint64_t k = g.offsets[v]; k < g.offsets[v + 1]; ++k)
      inside[label[v]] += label[g.neighbours[k]] == label[v];
  }
  double q = 0;
  for (std::size_t c = 0; c < n; ++c)
    q += inside[c] / entries - (degree[c] / entries) * (degree[c] / entries);
  return q;
}

} // namespace

int main(int argc, char **argv) {
  int threads = omp_get_max_threads();
  const char *path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
      threads = std::atoi(argv[++i]);
    else if (path == nullptr && argv[i][0] != '-')
      path = argv[i];
    else
      fail("usage: bare_plp [--threads N] EDGELIST");
  }
  if (path == nullptr || threads < 1)
    fail("usage: bare_plp [--threads N] EDGELIST");
  omp_set_num_threads(threads);
  const Clock::time_point start = Clock::now();

  const int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0)
    fail(std::string("cannot open ") + path);
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  const char *text = static_cast<const char *>(
      size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0));
  if (size > 0 && text == MAP_FAILED)
    fail(std::string("cannot map ") + path);
  std::vector<Pairs> pieces(static_cast<std::size_t>(threads));
#pragma omp parallel for schedule(static, 1)
  for (int t = 0; t < threads; ++t)
    parsePiece(text, size, size * std::size_t(t) / std::size_t(threads),
               size * std::size_t(t + 1) / std::size_t(threads), pieces[std::size_t(t)]);
  std::uint32_t largest = 0;
  std::uint64_t edges = 0;
  bool any = false;
  for (const Pairs &p : pieces) {
    largest = std::max(largest, p.largest);
    edges += p.ends.size() / 2;
    any = any || !p.ends.empty();
  }
  const std::uint32_t n = any ? largest + 1 : 0;
  const double readSeconds = since(start);

  const Clock::time_point built = Clock::now();
  const Csr g = build(pieces, n);
  pieces.clear();
  pieces.shrink_to_fit();
  if (size > 0)
    munmap(const_cast<char *>(text), size);
  close(fd);
  const double buildSeconds = since(built);

  const Clock::time_point propagated = Clock::now();
  std::vector<std::uint32_t> label(n);
  std::vector<std::uint8_t> active(n, 1);
  for (std::uint32_t v = 0; v < n; ++v)
    label[v] = v;
  const std::uint64_t enough = n / 100000;
  unsigned sweeps = 0;
  for (;;) {
    std::uint64_t changed = 0;
#pragma omp parallel reduction(+ : changed)
    {
      Tally tally;
#pragma omp for schedule(dynamic, 1024)
      for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(i);
        if (!active[v])
          continue;
        active[v] = 0;
        const std::uint64_t b = g.offsets[v], e = g.offsets[v + 1];
        if (b == e)
          continue;
        tally.prepare(e - b);
        for (std::uint64_t k = b; k < e; ++k)
          tally.add(__atomic_load_n(&label[g.neighbours[k]], __ATOMIC_RELAXED));
        const std::uint32_t own = label[v];
        const std::uint32_t chosen = tally.best(own);
        if (chosen == own)
          continue;
        __atomic_store_n(&label[v], chosen, __ATOMIC_RELAXED);
        ++changed;
        for (std::uint64_t k = b; k < e; ++k)
          __atomic_store_n(&active[g.neighbours[k]], std::uint8_t(1), __ATOMIC_RELAXED);
      }
    }
    ++sweeps;
    if (changed <= enough)
      break;
  }
  const double propagateSeconds = since(propagated);
  const double allSeconds = since(start);

  std::vector<std::uint8_t> seen(n, 0);
  std::uint64_t communities = 0;
  for (std::uint32_t v = 0; v < n; ++v)
    if (!seen[label[v]]) {
      seen[label[v]] = 1;
      ++communities;
    }
  std::printf("threads=%d nodes=%u edges=%llu read=%.3f build=%.3f propagate=%.3f all=%.3f "
              "sweeps=%u communities=%llu modularity=%.4f\n",
              threads, n, static_cast<unsigned long long>(edges), readSeconds, buildSeconds,
              propagateSeconds, allSeconds, sweeps, static_cast<unsigned long long>(communities),
              modularity(g, label));
  return 0;
}
