/*
 * Tells from the first bytes of a content which of six text graph formats it is, without reading a
 * graph out of it. textLook runs one predicate per format in a fixed order, and the first that
 * accepts names the kind; when none does, the result is empty. The DOT, Matrix Market and JSON
 * looks scan the text itself, while the other three cut it into lines first. For those three it
 * matters whether the head is the whole content: METIS is tried only then, and otherwise a last
 * line without its newline is left out as possibly cut.
 */
#include "graphio/input/TextLooks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace vmr::graphio {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Steps over blanks and DOT comments; npos for a comment not closed in s.
std::size_t skipDotSpace(std::string_view s, std::size_t at) {
  for (;;) {
    while (at < s.size() && blank(s[at]))
      ++at;
    if (s.substr(at, 2) == "/*") {
      at = s.find("*/", at + 2);
      if (at == std::string_view::npos)
        return at;
      at += 2;
    } else if (s.substr(at, 2) == "//" || (at < s.size() && s[at] == '#')) {
      // Leaves at on the newline itself, which the next round takes as a blank. A '#' opens a
      // comment wherever a token could start, not just at the start of a line.
      at = s.find('\n', at);
      if (at == std::string_view::npos)
        return at;
    } else {
      return at;
    }
  }
}

// The word at at (letters, digits, '_'), lowered.
std::string wordAt(std::string_view s, std::size_t at) {
  std::string word;
  while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_'))
    word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(s[at++]))));
  return word;
}

bool dotLook(std::string_view s) {
  std::size_t at = skipDotSpace(s, 0);
  if (at == std::string_view::npos)
    return false;
  std::string word = wordAt(s, at);
  if (word == "strict") {
    // Lowering keeps the length, so word.size() also measures the word in s.
    at = skipDotSpace(s, at + word.size());
    if (at == std::string_view::npos)
      return false;
    word = wordAt(s, at);
  }
  if (word != "graph" && word != "digraph")
    return false;
  at = skipDotSpace(s, at + word.size());
  if (at == std::string_view::npos || at >= s.size())
    return false;
  if (s[at] == '{')
    return true;
  // A name: a word, a numeral or a quoted string, then '{'.
  if (s[at] == '"') {
    std::size_t close = at + 1;
    // A backslash takes the character after it along, so an escaped quote does not close the name.
    // The step of two can land past the end, hence the >= in the test below.
    while (close < s.size() && s[close] != '"')
      close += s[close] == '\\' ? 2 : 1;
    if (close >= s.size())
      return false;
    at = close + 1;
  } else {
    const std::size_t start = at;
    while (at < s.size() &&
           (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_' || s[at] == '.' ||
            s[at] == '-' || static_cast<unsigned char>(s[at]) >= 0x80))
      ++at;
    if (at == start)
      return false;
  }
  // The brace tells DOT from prose that opens with the same word: "graph theory notes" takes
  // "theory" as the name, then meets 'n' and is refused.
  at = skipDotSpace(s, at);
  return at != std::string_view::npos && at < s.size() && s[at] == '{';
}

bool matrixMarketLook(std::string_view s) {
  static const char banner[] = "%%matrixmarket";
  if (s.size() < sizeof banner - 1)
    return false;
  for (std::size_t k = 0; k + 1 < sizeof banner; ++k)
    if (std::tolower(static_cast<unsigned char>(s[k])) != banner[k])
      return false;
  // sizeof counts the closing NUL, so the banner's 14 characters are sizeof banner - 1. The banner
  // must end there or be followed by a blank, so a longer word that starts the same is refused.
  return s.size() == sizeof banner - 1 || blank(s[sizeof banner - 1]);
}

// The numbers of a line; false when a token is no count.
bool counts(std::string_view line, std::vector<unsigned long long> &out) {
  out.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && blank(line[at]))
      ++at;
    if (at == line.size())
      break;
    unsigned long long n = 0;
    auto [to, ec] = std::from_chars(line.data() + at, line.data() + line.size(), n);
    // For an unsigned type from_chars takes no sign and reports overflow, so "-1" and an oversized
    // number both fail; "1.5" stops at the '.', which is no blank, and fails too. A blank line
    // gives true with out empty.
    if (ec != std::errc() || (to != line.data() + line.size() && !blank(*to)))
      return false;
    out.push_back(n);
    at = static_cast<std::size_t>(to - line.data());
  }
  return true;
}

bool metisLook(std::string_view s) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < s.size();) {
    std::size_t end = s.find('\n', at);
    if (end == std::string_view::npos)
      end = s.size();
    std::string_view line = s.substr(at, end - at);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // Blank lines stay in: one between vertex lines is a vertex without neighbours, and dropping
    // it would shift the number of each vertex after it.
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '%')
      lines.push_back(line);
    at = end + 1;
  }
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string_view::npos)
    lines.pop_back();
  std::vector<unsigned long long> header;
  if (lines.empty() || !counts(lines[0], header) || header.size() < 2 || header.size() > 4)
    return false;
  const unsigned long long n = header[0], m = header[1];
  unsigned long long fmt = header.size() > 2 ? header[2] : 0;
  // The header is lines[0], so vertex v is lines[v], and the size test keeps that index in range
  // up to n. An n at the type's maximum wraps n + 1 to 0, which the non-empty list cannot match.
  if (n == 0 || lines.size() != n + 1 ||
      (fmt != 0 && fmt != 1 && fmt != 10 && fmt != 11 && fmt != 100 && fmt != 101 && fmt != 110 &&
       fmt != 111))
    return false;
  const bool edgeWeights = fmt % 10 == 1;
  // fmt is read by its decimal digits: hundreds for a vertex size, tens for vertex weights
  // (header[3] of them, or one), units for edge weights. Under the header "4 3 11 2" skip is 0 +
  // 2, so the row "7 9 3 5" holds the weights 7 and 9, then neighbour 3 with edge weight 5.
  const unsigned long long skip =
      (fmt / 100 == 1 ? 1 : 0) + ((fmt / 10) % 10 == 1 ? (header.size() > 3 ? header[3] : 1) : 0);
  std::vector<std::pair<unsigned long long, unsigned long long>> halves;
  std::vector<unsigned long long> row;
  for (unsigned long long v = 1; v <= n; ++v) {
    // The test against skip comes first so that the subtraction cannot wrap.
    if (!counts(lines[v], row) || row.size() < skip || (row.size() - skip) % (edgeWeights ? 2 : 1))
      return false;
    for (std::size_t k = skip; k < row.size(); k += edgeWeights ? 2 : 1) {
      if (row[k] < 1 || row[k] > n || row[k] == v)
        return false;
      halves.emplace_back(std::min(v, row[k]), std::max(v, row[k]));
    }
  }
  if (halves.size() != 2 * m)
    return false;
  std::sort(halves.begin(), halves.end());
  for (std::size_t k = 0; k < halves.size(); k += 2)
    if (halves[k] != halves[k + 1])
      return false;
  return true;
}

bool jsonLook(std::string_view s) {
  return !s.empty() && s[0] == '{' && s.find("\"directed\"") != std::string_view::npos &&
         (s.find("\"nodes\"") != std::string_view::npos ||
          s.find("\"elements\"") != std::string_view::npos);
}

// The lines of the head, without '#' comment lines unless keepHash (and the
// last, perhaps cut, unless the head is whole).
std::vector<std::string_view> dataLines(std::string_view s, bool whole, bool keepHash) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < s.size();) {
    std::size_t end = s.find('\n', at);
    if (end == std::string_view::npos) {
      if (!whole)
        break;
      end = s.size();
    }
    std::string_view line = s.substr(at, end - at);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    // Blank lines are dropped, so a kept line starts with a non-blank character and has at least
    // one field. multilineLook and lglLook rely on this when they call back() and front()
    // untested.
    if (first != std::string_view::npos && (keepHash || line[first] != '#'))
      out.push_back(line.substr(first));
    at = end + 1;
  }
  return out;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
      ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
      ++end;
    if (end > at)
      out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

// Nine digits at most, so the value fits std::size_t even at 32 bits and multilineLook need not
// check from_chars for overflow.
bool isCount(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool multilineLook(std::string_view s, bool whole) {
  const std::vector<std::string_view> lines = dataLines(s, whole, false);
  std::size_t at = 0, blocks = 0, dicts = 0;
  while (at < lines.size()) {
    const std::vector<std::string_view> head = fields(lines[at]);
    if (head.size() != 2 || !isCount(head[1]))
      return false;
    std::size_t k = 0;
    std::from_chars(head[1].data(), head[1].data() + head[1].size(), k);
    ++at;
    // Running out of lines inside a block is accepted, since the head may be cut there.
    for (std::size_t n = 0; n < k && at < lines.size(); ++n, ++at) {
      const std::vector<std::string_view> f = fields(lines[at]);
      if (f.size() < 2 || f[1].front() != '{' || lines[at].back() != '}')
        return false;
      ++dicts;
    }
    ++blocks;
  }
  // An edge list such as "1 0", "2 0" reads as two blocks of no lines, so at least one dict line
  // is needed to decide.
  return blocks > 0 && dicts > 0;
}

bool lglLook(std::string_view s, bool whole) {
  const std::vector<std::string_view> lines = dataLines(s, whole, true);
  std::vector<std::string_view> owners, neighbours;
  bool single = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<std::string_view> f = fields(lines[k]);
    if (f.front() == "#") {
      if (f.size() != 2)
        return false;
      owners.push_back(f[1]);
      continue;
    }
    // A line at k == 0 that is no "#" line would be a neighbour without an owner.
    if (k == 0 || f.size() > 2)
      return false;
    if (f.size() == 2 && f[1].find_first_not_of("0123456789.eE+-") != std::string_view::npos)
      return false;
    single = single || f.size() == 1;
    neighbours.push_back(f[0]);
  }
  if (owners.size() < 2)
    return false;
  // "# word" lines over two-field lines may be an edge list's comments: LGL
  // shows itself by a one-field line, which no edge list has, or by a node
  // that owns a block and is another's neighbour.
  std::sort(neighbours.begin(), neighbours.end());
  return single || std::any_of(owners.begin(), owners.end(), [&](std::string_view o) {
           return std::binary_search(neighbours.begin(), neighbours.end(), o);
         });
}

} // namespace

std::optional<ContentKind> textLook(std::string_view head, bool whole) {
  if (matrixMarketLook(head))
    return ContentKind::MatrixMarket;
  if (dotLook(head))
    return ContentKind::Dot;
  if (jsonLook(head))
    return ContentKind::Json;
  if (whole && metisLook(head))
    return ContentKind::Metis;
  if (multilineLook(head, whole))
    return ContentKind::MultilineAdjList;
  if (lglLook(head, whole))
    return ContentKind::Lgl;
  return std::nullopt;
}

} // namespace vmr::graphio
