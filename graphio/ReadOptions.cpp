/*
 * Translates delimiters to names and back by walking delimiterNames, so both directions follow the
 * same table; an unlisted delimiter yields "".
 */
#include "graphio/ReadOptions.h"

namespace vmr::graphio {

std::optional<Delimiter> delimiterNamed(std::string_view name) {
  for (const DelimiterName &entry : delimiterNames)
    if (entry.name == name)
      return entry.delimiter;
  return std::nullopt;
}

const char *delimiterName(Delimiter delimiter) {
  for (const DelimiterName &entry : delimiterNames)
    if (entry.delimiter == delimiter)
      return entry.name;
  return "";
}

} // namespace vmr::graphio
