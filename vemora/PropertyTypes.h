// Value-type codecs of the two property kinds.
//
// Texts are locale-independent: whatever the process's global locale, a double
// is written with the classic "C" conventions ("0.5", "3", "1.23457e+06": the
// stream's default general notation with 6 significant digits) and parsed with
// them. Booleans are written "true"/"false".
#ifndef VEMORA_PROPERTYTYPES_H
#define VEMORA_PROPERTYTYPES_H

#include <iosfwd>
#include <string>

namespace vmr {

struct DoubleType {
  typedef double RealType;
  static double defaultValue() { return 0.0; }
  static void write(std::ostream &os, const double &v);
  // Reads one blank-delimited token and accepts it only when the whole token
  // is a number (decimal or exponent form, "inf", "nan", with optional sign).
  static bool read(std::istream &is, double &v);
  static std::string toString(const double &v);
  // read() over a stream of the text: the first blank-delimited word must be
  // a number; what follows it is not looked at ("3 4" gives 3).
  static bool fromString(double &v, const std::string &s);
};

struct BooleanType {
  typedef bool RealType;
  static bool defaultValue() { return false; }
  static void write(std::ostream &os, const bool &v);
  // Reads one blank-delimited token: "true" or "false", any letter case, or
  // "1" / "0".
  static bool read(std::istream &is, bool &v);
  static std::string toString(const bool &v);
  // Accepts the words read() accepts. With untilEnd, the text must be the word
  // alone; without, blanks may surround it.
  static bool fromString(bool &v, const std::string &s, bool untilEnd = false);
};

} // namespace vmr

#endif
