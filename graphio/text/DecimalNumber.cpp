#include "graphio/text/DecimalNumber.h"

#include <charconv>
#include <cmath>

namespace vmr::graphio {

namespace {

// Whether a number from_chars found out of range (p to end, no sign) is too
// small rather than too large: its decimal magnitude, the position of its
// first significant digit plus the exponent, is negative.
bool belowRange(const char *p, const char *end) {
  long magnitude = 0;
  bool significant = false;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    if (*p != '0' || significant) {
      significant = true;
      ++magnitude;
    }
  if (p < end && *p == '.')
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p)
      if (!significant) {
        if (*p == '0')
          --magnitude;
        else
          significant = true;
      }
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
      ++p;
    for (; p < end && exponent < 100000; ++p)
      exponent = exponent * 10 + (*p - '0');
    if (negative)
      exponent = -exponent;
  }
  return magnitude + exponent < 0;
}

} // namespace

bool parseDecimal(std::string_view text, double &value) {
  const char *p = text.data();
  const char *end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // from_chars would also take "inf" and "nan", and no '+': a number starts
  // with a digit or a point here, and the sign is applied afterwards.
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
    return false;
  double v = 0;
  auto [last, ec] = std::from_chars(p, end, v, std::chars_format::general);
  if (last != end)
    return false;
  if (ec == std::errc::result_out_of_range) {
    if (!belowRange(p, end))
      return false;
    v = 0; // a magnitude below the smallest double
  } else if (ec != std::errc() || !std::isfinite(v)) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

} // namespace vmr::graphio
