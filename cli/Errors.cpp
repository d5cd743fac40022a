/*
 * Builds the text that places an input error, and a printable form of a byte.
 */
#include "Errors.h"

#include <cstdio>

namespace vmr::cli {

std::string location(const std::string &file, std::size_t line) {
  if (line == 0)
    return file + ": ";
  return file + ":" + std::to_string(line) + ": ";
}

std::string InputError::describe() const {
  return location(file_, line_) + what();
}

std::string describeByte(unsigned char c) {
  // Space and control bytes go to hex: a tab gives 0x09.
  if (c > 0x20 && c < 0x7f)
    return std::string("'") + static_cast<char>(c) + "'";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

} // namespace vmr::cli
