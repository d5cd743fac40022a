/*
 * Lets callers split a line with a delimiter known only at run time, by passing the call on to the
 * matching template of EdgeListFields.h, and puts a line's fault into words. The delimiter given
 * to describeFault should be the one the line was split with, since the advice in the message
 * depends on it.
 */
#include "graphio/edgelist/EdgeListFields.h"
#include "graphio/Hint.h"

namespace vmr::graphio::edgelist {

const char *splitLine(Delimiter delimiter, const char *p, const char *end, LineFields &f,
                      std::deque<std::string> &arena) {
  switch (delimiter) {
  case Delimiter::Tab:
    return splitLine<Delimiter::Tab>(p, end, f, arena);
  case Delimiter::Comma:
    return splitLine<Delimiter::Comma>(p, end, f, arena);
  case Delimiter::Semicolon:
    return splitLine<Delimiter::Semicolon>(p, end, f, arena);
  // Any other value, Auto included, is split at blanks.
  default:
    return splitLine<Delimiter::Space>(p, end, f, arena);
  }
}

const char *splitFields(Delimiter delimiter, const char *p, const char *end, LineFields &f,
                        std::deque<std::string> &arena) {
  switch (delimiter) {
  case Delimiter::Tab:
    return splitFields<Delimiter::Tab>(p, end, f, arena);
  case Delimiter::Comma:
    return splitFields<Delimiter::Comma>(p, end, f, arena);
  case Delimiter::Semicolon:
    return splitFields<Delimiter::Semicolon>(p, end, f, arena);
  default:
    return splitFields<Delimiter::Space>(p, end, f, arena);
  }
}

std::string describeFault(const LineFields &f, Delimiter delimiter) {
  const char *separated = delimiter == Delimiter::Tab         ? "tabs"
                          : delimiter == Delimiter::Comma     ? "commas"
                          : delimiter == Delimiter::Semicolon ? "semicolons"
                                                              : "blanks";
  switch (f.fault) {
  // Under another delimiter a single field often means that the delimiter is wrong, so the message
  // names it: "a b" split at tabs is one field.
  case LineFault::OneName:
    if (delimiter == Delimiter::Space)
      return "only one node name on the line; an edge needs a source and a target";
    return std::string("only one node name on the line; an edge needs a source and a target "
                       "(fields are read as separated by ") +
           separated + "; " + hint(Setting::Delimiter) + " sets how)";
  // For "a", two tabs, "b" the second field is empty and the column is 2. Splitting at blanks
  // would join the two tabs into one separator, hence the advice for tabs alone.
  case LineFault::EmptyName:
    return "column " + std::to_string(f.column) + " is empty; an edge needs two node names" +
           (delimiter == Delimiter::Tab
                ? " (two tabs in a row? " + hint(Setting::Delimiter, "space") +
                      " takes a run of blanks as one separator)"
                : std::string());
  case LineFault::Nul:
    return "NUL byte in a node name (is this a binary file?)";
  case LineFault::OpenQuote:
    return "column " + std::to_string(f.column) +
           ": a quoted field is not closed on its line (an edge list holds no line break "
           "inside a name)";
  case LineFault::AfterQuote:
    return "column " + std::to_string(f.column) +
           ": text after a closing quote (a quote inside a quoted field is written twice)";
  case LineFault::None:
    break;
  }
  // A line without a fault gives an empty text.
  return {};
}

} // namespace vmr::graphio::edgelist
