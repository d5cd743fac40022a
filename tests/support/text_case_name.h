// A GoogleTest case name for a case given by a short text (a number's
// spelling, a field): letters and digits kept, every other character spelt
// as a word, so that the ctest name shows the text and stays the same from
// build to build ("  3 " gives Space_Space_3_Space, "" gives Empty).
#ifndef VEMORA_TESTS_TEXT_CASE_NAME_H
#define VEMORA_TESTS_TEXT_CASE_NAME_H

#include <cctype>
#include <string>
#include <string_view>

namespace testnames {

inline std::string textCaseName(std::string_view text) {
  if (text.empty())
    return "Empty";
  std::string name;
  bool word = false; // the last part was a spelt character
  for (char c : text) {
    const char *spelt = nullptr;
    switch (c) {
    case ' ':
      spelt = "Space";
      break;
    case '.':
      spelt = "Dot";
      break;
    case ',':
      spelt = "Comma";
      break;
    case '+':
      spelt = "Plus";
      break;
    case '-':
      spelt = "Minus";
      break;
    default:
      break;
    }
    if (spelt == nullptr && !std::isalnum(static_cast<unsigned char>(c)))
      spelt = "Other";
    if (!name.empty() && (spelt != nullptr || word))
      name += '_';
    if (spelt != nullptr)
      name += spelt;
    else
      name += c;
    word = spelt != nullptr;
  }
  return name;
}

} // namespace testnames

#endif
