#include "graphio/input/TextLooks.h"

#include <cctype>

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
  at = skipDotSpace(s, at);
  return at != std::string_view::npos && at < s.size() && s[at] == '{';
}

} // namespace

std::optional<ContentKind> textLook(std::string_view head) {
  if (dotLook(head))
    return ContentKind::Dot;
  return std::nullopt;
}

} // namespace vmr::graphio
