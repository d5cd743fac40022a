/*
 * Appends numbers to a string with std::to_chars, which ignores the locale. appendDouble does the
 * finite formatting for the GML and XML forms too; those handle NaN and infinities first, since
 * their spellings differ.
 */
#include "graphio/text/NumberText.h"

#include <charconv>
#include <cmath>

namespace vmr::graphio {

void appendDouble(std::string &out, double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec; // 32 characters hold every double
  out.append(text, end);
}

void appendInteger(std::string &out, long long value) {
  char text[24];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec;
  out.append(text, end);
}

void appendGmlReal(std::string &out, double value) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "+INF" : "-INF";
    return;
  }
  std::size_t start = out.size();
  appendDouble(out, value);
  std::string_view text(out.data() + start, out.size() - start);
  // The view points into out, so it is used only until out changes. "3" becomes "3.0"; "1e+20" has
  // its 'e' at offset 1 and becomes "1.0e+20".
  if (text.find('.') != std::string_view::npos)
    return;
  std::size_t exponent = text.find('e');
  if (exponent == std::string_view::npos)
    out += ".0";
  else
    out.insert(start + exponent, ".0");
}

void appendXsdDouble(std::string &out, double value) {
  if (std::isnan(value))
    out += "NaN";
  else if (std::isinf(value))
    out += value > 0 ? "INF" : "-INF";
  else
    appendDouble(out, value);
}

// NaN and the infinities fail isfinite; -2^63 itself is accepted.
bool isWholeNumber(double value) {
  // 2^63 is the first double beyond the range of long long.
  return std::isfinite(value) && std::floor(value) == value && value >= -9223372036854775808.0 &&
         value < 9223372036854775808.0;
}

} // namespace vmr::graphio
