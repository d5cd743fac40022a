#include <vemora/PropertyTypes.h>

#include <cctype>
#include <charconv>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

namespace vmr {

namespace {

// Parses s entirely as a double in the classic conventions.
bool parseDouble(const std::string &s, double &v) {
  const char *first = s.data();
  const char *last = first + s.size();
  if (first != last && *first == '+') // from_chars takes no leading '+'
    ++first;
  if (first == last || *first == '+')
    return false;
  double parsed;
  auto [end, ec] = std::from_chars(first, last, parsed);
  if (ec != std::errc() || end != last)
    return false;
  v = parsed;
  return true;
}

std::string lowered(std::string s) {
  for (char &c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool parseBool(const std::string &word, bool &v) {
  const std::string w = lowered(word);
  if (w == "true" || w == "1") {
    v = true;
    return true;
  }
  if (w == "false" || w == "0") {
    v = false;
    return true;
  }
  return false;
}

} // namespace

void DoubleType::write(std::ostream &os, const double &v) {
  // The caller's stream settings hold (precision, notation); only the locale
  // is pinned, so that no global locale turns the point into a comma.
  const std::locale previous = os.imbue(std::locale::classic());
  os << v;
  os.imbue(previous);
}

bool DoubleType::read(std::istream &is, double &v) {
  std::string token;
  if (!(is >> token))
    return false;
  if (!parseDouble(token, v)) {
    is.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

std::string DoubleType::toString(const double &v) {
  std::ostringstream oss;
  write(oss, v);
  return oss.str();
}

// Whatever follows the first word is not looked at: the text answers what
// the stream reader answers ("3 4" reads 3).
bool DoubleType::fromString(double &v, const std::string &s) {
  std::istringstream iss(s);
  return read(iss, v);
}

void BooleanType::write(std::ostream &os, const bool &v) {
  os << (v ? "true" : "false");
}

bool BooleanType::read(std::istream &is, bool &v) {
  std::string token;
  if (!(is >> token))
    return false;
  if (!parseBool(token, v)) {
    is.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

std::string BooleanType::toString(const bool &v) {
  return v ? "true" : "false";
}

bool BooleanType::fromString(bool &v, const std::string &s, bool untilEnd) {
  if (untilEnd)
    return parseBool(s, v);
  std::istringstream iss(s);
  bool parsed;
  if (!read(iss, parsed))
    return false;
  std::string rest;
  if (iss >> rest) // a second word
    return false;
  v = parsed;
  return true;
}

} // namespace vmr
