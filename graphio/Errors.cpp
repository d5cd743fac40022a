/*
 * Builds the text pieces of error messages: the place prefix, and input bytes in a form fit to
 * print.
 */
#include "graphio/Errors.h"

#include "graphio/text/TextCodec.h"

#include <cstdio>

namespace vmr::graphio {

std::string location(const std::string &file, std::size_t line) {
  if (line == 0)
    return file + ": ";
  return file + ":" + std::to_string(line) + ": ";
}

std::string InputError::describe() const {
  return location(file_, line_) + what();
}

std::string printable(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t start = i;
    std::uint32_t codePoint;
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c >= 0x80 && nextCodePoint(text, i, codePoint)) {
      // nextCodePoint has moved i past the sequence, so its bytes are copied whole.
      out.append(text.substr(start, i - start));
    } else {
      // Escapes a single byte and goes on with the next: a tab between a and b gives a\x09b.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      ++i;
    }
  }
  return out;
}

std::string describeByte(unsigned char c) {
  // A space is left out of the quoted form and shows as 0x20.
  if (c > 0x20 && c < 0x7f)
    return std::string("'") + static_cast<char>(c) + "'";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

} // namespace vmr::graphio
