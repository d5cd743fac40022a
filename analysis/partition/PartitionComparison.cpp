/*
 * Scores how far two labelings of the same nodes agree. Both are first renumbered densely, so that
 * community numbers can index plain arrays and two of them fit in one 64-bit key. One pass over
 * the nodes then counts the overlaps of communities, and the entropy, pair-counting and split-join
 * measures are derived from those counts and the community sizes.
 */
#include "analysis/partition/PartitionComparison.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace vmr::analysis {

namespace {

// Sizes of the communities of one partition, renumbered densely.
struct Dense {
  std::vector<unsigned int> of;
  std::vector<double> sizes;
};

Dense densify(const std::vector<unsigned int> &labels) {
  Dense d;
  d.of.resize(labels.size());
  std::unordered_map<unsigned int, unsigned int> numberOf;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The next free number is the count of sizes so far, so numbers follow first appearance:
    // labels 7, 3, 7 give of = 0, 1, 0 and sizes = 2, 1.
    auto [it, inserted] = numberOf.emplace(labels[i], static_cast<unsigned int>(d.sizes.size()));
    if (inserted)
      d.sizes.push_back(0);
    d.of[i] = it->second;
    d.sizes[it->second] += 1;
  }
  return d;
}

// Entropy (natural logarithm) of a partition of n nodes.
double entropy(const std::vector<double> &sizes, double n) {
  double h = 0;
  // No size is 0, since densify adds a community only when a node has it, so the logarithm stays
  // finite.
  for (double s : sizes)
    h -= s / n * std::log(s / n);
  return h;
}

double pairs(double k) {
  return k * (k - 1) / 2;
}

} // namespace

PartitionComparison comparePartitions(const std::vector<unsigned int> &a,
                                      const std::vector<unsigned int> &b) {
  assert(a.size() == b.size());
  const double n = static_cast<double>(a.size());
  Dense da = densify(a), db = densify(b);

  // The contingency table, sparse: only the pairs of communities that meet.
  std::unordered_map<std::uint64_t, double> overlap;
  overlap.reserve(a.size());
  // A's number takes the high 32 bits and B's the low ones; the loop over overlap splits the key
  // the same way.
  for (std::size_t i = 0; i < a.size(); ++i)
    overlap[(std::uint64_t(da.of[i]) << 32) | db.of[i]] += 1;

  PartitionComparison result;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Returns before the divisions by n; vi and splitJoin keep their default 0.
  if (a.empty()) {
    result.nmi = 1;
    result.rand = result.adjustedRand = nan;
    return result;
  }

  double ha = entropy(da.sizes, n), hb = entropy(db.sizes, n);
  double mutual = 0, togetherInBoth = 0;
  std::vector<double> bestOfA(da.sizes.size(), 0), bestOfB(db.sizes.size(), 0);
  for (const auto &[key, count] : overlap) {
    unsigned int ca = static_cast<unsigned int>(key >> 32);
    unsigned int cb = static_cast<unsigned int>(key & 0xFFFFFFFFu);
    mutual += count / n * std::log(count * n / (da.sizes[ca] * db.sizes[cb]));
    togetherInBoth += pairs(count);
    bestOfA[ca] = std::max(bestOfA[ca], count);
    bestOfB[cb] = std::max(bestOfB[cb], count);
  }
  // Rounding can leave a hair below zero where the partitions are independent,
  // and the ratio a hair above 1 where they are equal.
  mutual = std::max(mutual, 0.0);
  result.nmi = ha + hb == 0 ? 1 : std::min(2 * mutual / (ha + hb), 1.0);
  result.vi = std::max(ha + hb - 2 * mutual, 0.0);

  double togetherInA = 0, togetherInB = 0;
  for (double s : da.sizes)
    togetherInA += pairs(s);
  for (double s : db.sizes)
    togetherInB += pairs(s);
  double all = pairs(n);
  if (all == 0) {
    result.rand = result.adjustedRand = nan;
  } else {
    // Pairs apart in both are all - A - B + both, and the pairs together in both are added once
    // more. For A = {0,1},{2,3} and B = {0,1,2},{3} this is (6 - 2 - 3 + 2) / 6 = 0.5.
    result.rand = (all - togetherInA - togetherInB + 2 * togetherInBoth) / all;
    // In the same example 2 * 3 / 6 = 1 shared pair is expected by chance and 1 is found, so the
    // adjusted index is 0.
    double expected = togetherInA * togetherInB / all;
    double span = (togetherInA + togetherInB) / 2 - expected;
    result.adjustedRand = span == 0 ? nan : (togetherInBoth - expected) / span;
  }

  double keptA = 0, keptB = 0;
  for (double s : bestOfA)
    keptA += s;
  for (double s : bestOfB)
    keptB += s;
  result.splitJoin = (n - keptA) + (n - keptB);
  return result;
}

} // namespace vmr::analysis
