// Counter-based pseudo-random draws for "Parallel Label Propagation": every
// draw is a pure function of (run seed, stream, pass, item), so any thread
// can make any draw in any order and the values never depend on the thread
// count or on scheduling. There is no generator state to share or to advance.
//
// The mixing function is SplitMix64's finaliser, a bijection of 64-bit words
// with good avalanche; a draw mixes the seed (with the stream folded in), then
// adds the counter word (pass << 32 | item) and mixes again. Items are node
// positions or colour class numbers (below 2^32), passes are below 2^32.
#ifndef VEMORA_METRIC_COUNTERHASH_H
#define VEMORA_METRIC_COUNTERHASH_H

#include <cstdint>

namespace plp {

inline std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// The independent streams of one run.
enum class Stream : std::uint64_t {
  colouringPriority = 1, // the priority of node `item` in the colouring (pass 0)
  classOrder = 2,        // the shuffle of colour classes before pass `pass`
  tieBreak = 3           // the choice among maxima of node `item` in pass `pass`
};

inline std::uint64_t draw(std::uint64_t seed, Stream stream, std::uint32_t pass,
                          std::uint32_t item) {
  const std::uint64_t key =
      mix64(seed ^ (static_cast<std::uint64_t>(stream) * 0x9e3779b97f4a7c15ULL));
  return mix64(key + ((static_cast<std::uint64_t>(pass) << 32) | item));
}

} // namespace plp

#endif
