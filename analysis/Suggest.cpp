/*
 * Finds a suggestion for a mistyped name in one pass over the known names, keeping the nearest by
 * edit distance and, as a fallback, a sole name that the typed text begins.
 */
#include "analysis/Suggest.h"

#include <algorithm>
#include <cctype>

namespace vmr::analysis {

namespace {

std::string folded(const std::string &text) {
  std::string out = text;
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Optimal string alignment distance, with three rows of the table.
std::size_t distance(const std::string &a, const std::string &b) {
  // Rows i-2, i-1 and i; the swaps below rotate them, and the stale row is overwritten in the next
  // round.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // Swapped neighbours cost 1 from two rows back: "teh" to "the" is 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

} // namespace

std::string closestName(const std::string &typed, const std::vector<std::string> &known) {
  std::string text = folded(typed);
  std::string best, startsWith;
  std::size_t bestDistance = 0, starts = 0;
  for (const std::string &name : known) {
    std::string candidate = folded(name);
    // Compared unfolded, so typing "Help" for a known "help" still suggests "help", at distance 0.
    if (name == typed)
      return "";
    if (!text.empty() && candidate.compare(0, text.size(), text) == 0) {
      ++starts;
      startsWith = name;
    }
    std::size_t d = distance(text, candidate);
    // A name of 12 characters allows 4 edits, one of 4 allows 1.
    if (d <= std::max<std::size_t>(1, candidate.size() / 3) && (best.empty() || d < bestDistance)) {
      best = name;
      bestDistance = d;
    }
  }
  if (!best.empty())
    return best;
  return starts == 1 ? startsWith : "";
}

} // namespace vmr::analysis
