/*
 * Frames a setting code and its value in marker bytes, then later replaces each frame with words
 * from the caller's function. Text around the frames is copied unchanged.
 */
#include "graphio/Hint.h"

namespace vmr::graphio {

namespace {
constexpr char mark = '\x1F';
} // namespace

std::string hint(Setting setting, std::string_view value) {
  std::string marker(1, mark);
  marker += static_cast<char>(setting);
  marker += value;
  marker += mark;
  return marker;
}

std::string renderHints(std::string_view text, const HintWords &words) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(mark, at);
    // The closing mark is sought from open + 2, past the code byte. In "\x1Fw\x1F" open is 0 and
    // close is 2, giving an empty value; an unclosed mark leaves the remaining text as it stands.
    const std::size_t close = open == std::string_view::npos || open + 1 >= text.size()
                                  ? std::string_view::npos
                                  : text.find(mark, open + 2);
    if (close == std::string_view::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    const auto setting = static_cast<Setting>(text[open + 1]);
    out += words(setting, text.substr(open + 2, close - open - 2));
    at = close + 1;
  }
  return out;
}

} // namespace vmr::graphio
