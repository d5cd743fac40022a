/*
 * Cuts text into lines (TextLines) and a line into tokens (Words) without copying. Both keep a
 * view of what is left and shorten it from the front, so the views they give out point into the
 * caller's text and last only as long as it does.
 */
#include "graphio/text/TextLines.h"

#include "graphio/Errors.h"

#include <cstring>

namespace vmr::graphio {

TextLines::TextLines(std::string_view content, const std::string &file)
    : rest(content), file(file) {
  if (rest.size() >= 3 && std::memcmp(rest.data(), "\xEF\xBB\xBF", 3) == 0)
    rest.remove_prefix(3);
}

bool TextLines::next(std::string_view &text) {
  if (rest.empty())
    return false;
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
    ++end;
  text = rest.substr(0, end);
  ++line;
  if (text.find('\0') != std::string_view::npos)
    throw InputError(file, line, "NUL byte in a line (is this a binary file?)");
  if (end < rest.size() && rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n')
    ++end;
  // A last line without a line end is still given, and a final line end opens no further line:
  // "a\n" and "a" both give one line.
  rest.remove_prefix(end < rest.size() ? end + 1 : end);
  return true;
}

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

} // namespace

bool Words::done() {
  while (!rest.empty() && blank(rest.front()))
    rest.remove_prefix(1);
  return rest.empty();
}

bool Words::next(std::string_view &word) {
  if (done())
    return false;
  std::size_t end = 0;
  while (end < rest.size() && !blank(rest[end]))
    ++end;
  word = rest.substr(0, end);
  rest.remove_prefix(end);
  return true;
}

} // namespace vmr::graphio
