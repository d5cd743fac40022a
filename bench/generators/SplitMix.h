// SplitMix64: the random source of the graph generators.
//
// Chosen over <random> because the standard leaves its distributions
// implementation-defined: a generator built from this file writes the same
// graph for the same seed with any compiler and library. below(n) maps a draw
// to [0, n) by a 128-bit multiply (Lemire), whose bias is below n / 2^64 and
// immaterial for graphs of a few million nodes.
#ifndef VEMORA_BENCH_SPLITMIX_H
#define VEMORA_BENCH_SPLITMIX_H

#include <cstdint>

namespace graphgen {

// __extension__: the 128-bit type is a GCC and Clang extension.
__extension__ typedef unsigned __int128 Wide;

class SplitMix {
public:
  explicit SplitMix(std::uint64_t seed) : state(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [0, n), n > 0.
  std::uint64_t below(std::uint64_t n) {
    return static_cast<std::uint64_t>((static_cast<Wide>(next()) * n) >> 64);
  }

  // Uniform in [0, 1), 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
  std::uint64_t state;
};

} // namespace graphgen

#endif
