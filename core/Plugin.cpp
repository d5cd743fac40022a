/*
 * Supplies the default answers of a plug-in, deriving its major and minor numbers from the release
 * strings it reports.
 */
#include <vemora/Plugin.h>

#include <cctype>

namespace vmr {

Plugin::~Plugin() = default;

// Skips n dots, then takes the digits found there. For "5.12.3" and n = 1, begin becomes 2 and end
// stops at 4, giving "12". A missing part ("5", n = 1) or one that does not start with a digit
// gives "0".
std::string releasePart(const std::string &release, unsigned int n) {
  std::string::size_type begin = 0;
  for (unsigned int part = 0; part < n; ++part) {
    begin = release.find('.', begin);
    if (begin == std::string::npos)
      return "0";
    ++begin;
  }
  std::string::size_type end = begin;
  // The cast matters because isdigit is undefined for negative char values.
  while (end < release.size() && std::isdigit(static_cast<unsigned char>(release[end])))
    ++end;
  return end == begin ? "0" : release.substr(begin, end - begin);
}

std::string Plugin::major() const {
  return releasePart(release(), 0);
}
std::string Plugin::minor() const {
  return releasePart(release(), 1);
}
std::string Plugin::vemoraMajor() const {
  return releasePart(vemoraRelease(), 0);
}
std::string Plugin::vemoraMinor() const {
  return releasePart(vemoraRelease(), 1);
}
int Plugin::id() const {
  return 0;
}
std::string Plugin::programmingLanguage() const {
  return "C++";
}

} // namespace vmr
