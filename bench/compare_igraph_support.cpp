/*
 * Reads the edge list for the comparison programs and supplies their memory, timing and pass-count
 * figures. readEdgeList loads the whole file before parsing it, so the parser walks one buffer. A
 * PeakProbe records the resident size when it is built, and its queries subtract that from later
 * readings of /proc/self/status. Timings and passesFromRandPosition work on what the caller
 * collected: run times, and the two rand() values drawn just after a run.
 */
#include "bench/compare_igraph_support.h"

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace compare {

EdgeListFile readEdgeList(const std::string &path) {
  std::FILE *in = std::fopen(path.c_str(), "rb");
  if (in == nullptr)
    throw std::runtime_error(path + ": " + std::strerror(errno));
  std::vector<char> text;
  char chunk[1 << 16];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    text.insert(text.end(), chunk, chunk + got);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed)
    throw std::runtime_error(path + ": read error");

  EdgeListFile file;
  std::uint64_t highest = 0;
  bool any = false;
  const char *p = text.data();
  const char *const end = p + text.size();
  std::uint64_t line = 1;
  auto fail = [&](const char *what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
  };
  while (p < end) {
    std::uint64_t ids[2];
    int found = 0;
    while (p < end && *p != '\n') {
      if (*p == ' ' || *p == '\t' || *p == '\r') {
        ++p;
        continue;
      }
      if (*p < '0' || *p > '9')
        fail("expected a node id (a non-negative whole number)");
      if (found == 2)
        fail("more than two ids on the line");
      std::uint64_t v = 0;
      while (p < end && *p >= '0' && *p <= '9') {
        v = v * 10 + std::uint64_t(*p - '0');
        // Checked after each digit, so v cannot overflow 64 bits, and the highest id plus one
        // still fits nbNodes.
        if (v >= UINT32_MAX)
          fail("node id too large");
        ++p;
      }
      ids[found++] = v;
    }
    if (found == 1)
      fail("an edge needs two node ids");
    if (found == 2) {
      file.edges.emplace_back(static_cast<std::uint32_t>(ids[0]),
                              static_cast<std::uint32_t>(ids[1]));
      highest = std::max({highest, ids[0], ids[1]});
      any = true;
    }
    ++p;
    ++line;
  }
  // The flag separates a file holding only "0 0" (one node) from one without edges (no nodes).
  file.nbNodes = any ? static_cast<std::uint32_t>(highest + 1) : 0;
  return file;
}

namespace {

// A "Key:   123 kB" line of /proc/self/status, in bytes; 0 when absent.
std::uint64_t statusField(const char *key) {
  std::ifstream status("/proc/self/status");
  std::string name;
  std::uint64_t kb = 0;
  while (status >> name) {
    if (name == key) {
      status >> kb;
      return kb * 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

} // namespace

std::uint64_t residentBytes() {
  return statusField("VmRSS:");
}
std::uint64_t peakResidentBytes() {
  return statusField("VmHWM:");
}

PeakProbe::PeakProbe() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  // The stream is buffered, so a refused write shows only after the flush. The starting size is
  // read last, once the heap is trimmed.
  reset = clear.good();
  startResident = residentBytes();
}

std::uint64_t PeakProbe::peakAbove() const {
  const std::uint64_t peak = peakResidentBytes();
  if (!reset)
    return peak;
  // The sizes are unsigned: a shrunken process must give 0, not wrap round.
  return peak > startResident ? peak - startResident : 0;
}

std::uint64_t PeakProbe::residentAbove() const {
  const std::uint64_t now = residentBytes();
  return now > startResident ? now - startResident : 0;
}

double Timings::min() const {
  return *std::min_element(seconds.begin(), seconds.end());
}
double Timings::max() const {
  return *std::max_element(seconds.begin(), seconds.end());
}
// Needs at least one timing; an even count averages the middle two, so 1, 2, 4, 9 gives 3.
double Timings::median() const {
  std::vector<double> sorted(seconds);
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

unsigned int passesFromRandPosition(unsigned int seed, std::uint64_t drawsPerPass, int next1,
                                    int next2, unsigned int maxPasses) {
  if (drawsPerPass == 0)
    return 0;
  srand(seed);
  int previous = rand();
  // With 3 draws per pass, a run of 2 passes uses draws 1 to 6, so next1 and next2 are draws 7 and
  // 8, and (8 - 2) / 3 = 2. The lower bound on drawn rules out an answer of zero passes.
  for (std::uint64_t drawn = 2; drawn <= std::uint64_t(maxPasses) * drawsPerPass + 2; ++drawn) {
    const int current = rand();
    // previous and current are draws number drawn - 1 and drawn.
    if (drawn >= drawsPerPass + 2 && (drawn - 2) % drawsPerPass == 0 && previous == next1 &&
        current == next2)
      return static_cast<unsigned int>((drawn - 2) / drawsPerPass);
    previous = current;
  }
  return 0;
}

} // namespace compare
