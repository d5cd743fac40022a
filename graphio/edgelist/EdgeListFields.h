// EdgeListFields: one line of an edge list split into its fields, as the
// file's delimiter says:
// - Space: a field is a run of bytes other than blanks (space, tab, \v, \f);
// - Tab: fields are separated by single tabs; blanks (space, \v, \f) at the
//   ends of a field are not part of it, blanks inside are; a field wholly in
//   double quotes with every quote inside written twice (as pandas and
//   Python's csv module write a TSV field that holds a quote) is the text
//   inside, any other field is taken as it stands;
// - Comma (RFC 4180): fields are separated by commas; a field in double
//   quotes may hold commas, blanks and quotes (written twice); blanks (space,
//   tab) around a field, quoted or not, are not part of it; a quote inside
//   an unquoted field is an ordinary byte. A quoted field ends on its line:
//   an edge list never holds a line break inside a name.
// - Semicolon: as Comma, with semicolons between the fields (as
//   spreadsheets write CSV where the decimal separator is a comma).
// A line of blanks is blank. splitLine takes a line whose first non-blank
// byte is '#' or '%' for a comment; splitFields splits it as data, and
// LineRules (below) says which such lines of a file are comments. A line
// ends at LF, CR or CRLF; both stop at the first CR or LF.
//
// A data line gives its first two fields (the node names), the third when
// there is one, and whether anything but blanks follows it. Names are views
// into the line, except a quoted name with doubled quotes, whose text is
// kept in the caller's arena. Cost: one look at each byte of the line.
#ifndef VEMORA_GRAPHIO_EDGELISTFIELDS_H
#define VEMORA_GRAPHIO_EDGELISTFIELDS_H

#include "graphio/ReadOptions.h"

#include <array>
#include <deque>
#include <string>
#include <string_view>

namespace vmr::graphio::edgelist {

// What is wrong with a data line, if anything.
enum class LineFault : unsigned char {
  None,
  OneName,    // a single field
  EmptyName,  // the first or the second field is empty (column says which)
  Nul,        // a NUL byte in a name
  OpenQuote,  // a quoted field not closed on its line
  AfterQuote, // something else than blanks and a comma after a closing quote
};

struct LineFields {
  bool data = false;  // false for a blank or comment line
  bool blank = false; // nothing but blanks
  LineFault fault = LineFault::None;
  unsigned column = 0; // the 1-based field a fault is in
  std::string_view names[2];
  std::string_view third; // empty when the line has no (or an empty) third field
  bool more = false;      // something but blanks after the third field
};

// The text of a line's fault, for a message.
std::string describeFault(const LineFields &fields, Delimiter delimiter);

namespace detail {

enum : unsigned char {
  LINE_END = 1,
  SPACE = 2,
  TAB = 4,
  COMMA = 8,
  QUOTE = 16,
  NUL = 32,
  SEMICOLON = 64
};

constexpr std::array<unsigned char, 256> makeClasses() {
  std::array<unsigned char, 256> c{};
  c['\n'] = c['\r'] = LINE_END;
  c[' '] = c['\v'] = c['\f'] = SPACE;
  c['\t'] = TAB;
  c[','] = COMMA;
  c[';'] = SEMICOLON;
  c['"'] = QUOTE;
  c[0] = NUL;
  return c;
}
inline constexpr std::array<unsigned char, 256> classes = makeClasses();

inline unsigned char classOf(char c) {
  return classes[static_cast<unsigned char>(c)];
}

// The first byte at or after p in the class mask, or end.
inline const char *skipUntil(const char *p, const char *end, unsigned char mask) {
  while (p < end && (classOf(*p) & mask) == 0)
    ++p;
  return p;
}
inline const char *skipWhile(const char *p, const char *end, unsigned char mask) {
  while (p < end && (classOf(*p) & mask) != 0)
    ++p;
  return p;
}
inline bool atLineEnd(const char *p, const char *end) {
  return p == end || classOf(*p) == LINE_END;
}
inline std::string_view view(const char *begin, const char *end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}
// [begin, end) without blanks of the mask at both ends.
inline std::string_view trimmed(const char *begin, const char *end, unsigned char mask) {
  begin = skipWhile(begin, end, mask);
  while (end > begin && (classOf(end[-1]) & mask) != 0)
    --end;
  return view(begin, end);
}

inline const char *fault(LineFields &f, LineFault what, unsigned column, const char *at) {
  f.fault = what;
  f.column = column;
  return at;
}

inline const char *splitSpace(const char *p, const char *end, LineFields &f) {
  constexpr unsigned char blank = SPACE | TAB;
  constexpr unsigned char stop = blank | LINE_END | NUL;
  for (unsigned column = 0; column < 2; ++column) {
    if (column == 1) {
      p = skipWhile(p, end, blank);
      if (atLineEnd(p, end))
        return fault(f, LineFault::OneName, 1, p);
    }
    const char *begin = p;
    p = skipUntil(p, end, stop);
    if (p < end && classOf(*p) == NUL)
      return fault(f, LineFault::Nul, column + 1, p);
    f.names[column] = view(begin, p);
  }
  p = skipWhile(p, end, blank);
  if (atLineEnd(p, end))
    return p;
  const char *begin = p;
  p = skipUntil(p, end, blank | LINE_END);
  f.third = view(begin, p);
  p = skipWhile(p, end, blank);
  if (!atLineEnd(p, end)) {
    f.more = true;
    p = skipUntil(p, end, LINE_END);
  }
  return p;
}

// A TSV field as Python's csv module quotes it: "..." with quotes doubled
// inside; anything else stays as it is.
inline std::string_view unquotedTsv(std::string_view field, std::deque<std::string> &arena) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"')
    return field;
  std::string_view inside = field.substr(1, field.size() - 2);
  bool doubled = false;
  for (std::size_t i = 0; i < inside.size(); ++i)
    if (inside[i] == '"') {
      if (i + 1 == inside.size() || inside[i + 1] != '"')
        return field;
      doubled = true;
      ++i;
    }
  if (!doubled)
    return inside;
  std::string &text = arena.emplace_back();
  for (std::size_t i = 0; i < inside.size(); ++i) {
    text.push_back(inside[i]);
    if (inside[i] == '"')
      ++i;
  }
  return text;
}

inline const char *splitTab(const char *p, const char *end, LineFields &f,
                            std::deque<std::string> &arena) {
  for (unsigned column = 0; column < 2; ++column) {
    const char *begin = p;
    p = skipUntil(p, end, TAB | LINE_END | NUL);
    if (p < end && classOf(*p) == NUL)
      return fault(f, LineFault::Nul, column + 1, p);
    f.names[column] = unquotedTsv(trimmed(begin, p, SPACE), arena);
    if (column == 0 && atLineEnd(p, end))
      return fault(f, LineFault::OneName, 1, p);
    if (f.names[column].empty())
      return fault(f, LineFault::EmptyName, column + 1, p);
    if (column == 0)
      ++p; // the tab
  }
  if (atLineEnd(p, end))
    return p;
  const char *begin = ++p;
  p = skipUntil(p, end, TAB | LINE_END);
  f.third = unquotedTsv(trimmed(begin, p, SPACE), arena);
  if (!atLineEnd(p, end)) {
    p = skipWhile(p, end, SPACE | TAB);
    f.more = !atLineEnd(p, end);
    p = skipUntil(p, end, LINE_END);
  }
  return p;
}

// One CSV field from p (at its start); the field's end (its separator, of
// class SEP, or the line end) is returned, or the place of a fault.
template <unsigned char SEP>
inline const char *csvField(const char *p, const char *end, LineFields &f, unsigned column,
                            bool checkNul, std::string_view &out, std::deque<std::string> &arena) {
  constexpr unsigned char blank = SPACE | TAB;
  p = skipWhile(p, end, blank);
  if (p < end && *p == '"') {
    const char *begin = ++p;
    bool doubled = false;
    for (;;) {
      p = skipUntil(p, end, QUOTE | LINE_END | NUL);
      if (atLineEnd(p, end))
        return fault(f, LineFault::OpenQuote, column, p);
      if (classOf(*p) == NUL) {
        if (checkNul)
          return fault(f, LineFault::Nul, column, p);
        ++p;
        continue;
      }
      if (p + 1 < end && p[1] == '"') {
        doubled = true;
        p += 2;
        continue;
      }
      break;
    }
    if (doubled) {
      std::string &text = arena.emplace_back();
      for (const char *q = begin; q < p; ++q) {
        text.push_back(*q);
        if (*q == '"')
          ++q; // the second of two quotes
      }
      out = text;
    } else {
      out = view(begin, p);
    }
    p = skipWhile(p + 1, end, blank);
    if (!atLineEnd(p, end) && classOf(*p) != SEP)
      return fault(f, LineFault::AfterQuote, column, p);
    return p;
  }
  const char *begin = p;
  p = skipUntil(p, end, SEP | LINE_END | (checkNul ? NUL : 0));
  if (p < end && classOf(*p) == NUL)
    return fault(f, LineFault::Nul, column, p);
  out = trimmed(begin, p, blank);
  return p;
}

template <unsigned char SEP>
inline const char *splitComma(const char *p, const char *end, LineFields &f,
                              std::deque<std::string> &arena) {
  for (unsigned column = 0; column < 2; ++column) {
    p = csvField<SEP>(p, end, f, column + 1, true, f.names[column], arena);
    if (f.fault != LineFault::None)
      return p;
    if (column == 0 && atLineEnd(p, end))
      return fault(f, LineFault::OneName, 1, p);
    if (f.names[column].empty())
      return fault(f, LineFault::EmptyName, column + 1, p);
    if (column == 0)
      ++p; // the separator
  }
  if (atLineEnd(p, end))
    return p;
  p = csvField<SEP>(p + 1, end, f, 3, false, f.third, arena);
  while (f.fault == LineFault::None && !atLineEnd(p, end)) {
    std::string_view ignored;
    p = csvField<SEP>(p + 1, end, f, 4, false, ignored, arena);
    f.more = f.more || !ignored.empty();
  }
  return p;
}

} // namespace detail

// Splits the line that starts at p (the block ends at end, which may be the
// line's end) into fields, whatever its first byte; returns where the line
// ends (its CR or LF, or end), or, on a fault, the place of the fault.
template <Delimiter D>
inline const char *splitFields(const char *p, const char *end, LineFields &f,
                               std::deque<std::string> &arena) {
  using namespace detail;
  f = LineFields();
  const char *first = skipWhile(p, end, SPACE | TAB);
  if (atLineEnd(first, end)) {
    f.blank = true;
    return first;
  }
  f.data = true;
  if constexpr (D == Delimiter::Tab)
    return splitTab(p, end, f, arena);
  else if constexpr (D == Delimiter::Comma)
    return splitComma<COMMA>(p, end, f, arena);
  else if constexpr (D == Delimiter::Semicolon)
    return splitComma<SEMICOLON>(p, end, f, arena);
  else
    return splitSpace(first, end, f);
}

// Whether the line at p starts (after blanks) with a comment mark, '#' or
// '%'; at is set to the mark.
inline bool markedLine(const char *p, const char *end, const char *&at) {
  at = detail::skipWhile(p, end, detail::SPACE | detail::TAB);
  return at < end && (*at == '#' || *at == '%');
}

// As splitFields, but a line whose first non-blank byte is '#' or '%' is a
// comment (f.data false).
template <Delimiter D>
inline const char *splitLine(const char *p, const char *end, LineFields &f,
                             std::deque<std::string> &arena) {
  const char *mark;
  if (markedLine(p, end, mark)) {
    f = LineFields();
    return detail::skipUntil(mark, end, detail::LINE_END);
  }
  return splitFields<D>(p, end, f, arena);
}

// The same with the delimiter chosen at run time (Auto is not one).
const char *splitLine(Delimiter delimiter, const char *p, const char *end, LineFields &f,
                      std::deque<std::string> &arena);
const char *splitFields(Delimiter delimiter, const char *p, const char *end, LineFields &f,
                        std::deque<std::string> &arena);

// The shape of a data line's fields, as a bit: two, three, more, or two
// names followed by a networkx attribute dictionary ("{...}", however many
// blanks it holds).
inline unsigned char shapeOf(const LineFields &f) {
  if (!f.third.empty() && f.third[0] == '{')
    return 8;
  return f.more ? 4 : f.third.empty() ? 1 : 2;
}

// Which lines of a file that start with '#' or '%' are comments, once its
// first data line has been seen (LineRules::taken); the lines before it are
// decided by the dialect.
enum class CommentRule : unsigned char {
  // Space: a mark followed by a blank or the line end ("# text") is a
  // comment; a line such as "#python #rstats" is data when its fields have
  // one of the shapes of the file's data lines (shapeOf), else a comment.
  // Tab, Comma, Semicolon: no comments once the columns are known; a marked
  // line that splits into two names is data, one that does not a comment.
  Shaped,
  All,  // every marked line is a comment
  None, // none is: every line is data
};

struct LineRules {
  CommentRule comments = CommentRule::All;
  unsigned char shapes = 15; // the shapeOf bits of the file's data lines
  // pandas' index column: the first field of every data line (a row
  // number) is dropped.
  bool indexColumn = false;
};

// How one line was taken under LineRules.
enum class LineTaken : unsigned char { Data, MarkedData, Blank, Comment, MarkedComment };

// Splits the line at p as the rules say. Data and MarkedData (a marked line
// read as data) leave its fields in f (with a possible fault); Comment is a
// comment line, MarkedComment a comment that splits into fields like data
// (a note counts those). Returns where the line ends, or the fault.
template <Delimiter D>
inline const char *takeLine(const char *p, const char *end, const LineRules &rules, LineFields &f,
                            std::deque<std::string> &arena, LineTaken &taken) {
  using namespace detail;
  const char *mark;
  const bool marked = markedLine(p, end, mark);
  if (atLineEnd(mark, end)) {
    f = LineFields();
    f.blank = true;
    taken = LineTaken::Blank;
    return mark;
  }
  if (marked && (rules.comments == CommentRule::All ||
                 (rules.comments == CommentRule::Shaped && D == Delimiter::Space &&
                  (mark + 1 == end || (classOf(mark[1]) & (SPACE | TAB | LINE_END)) != 0)))) {
    f = LineFields();
    taken = LineTaken::Comment;
    return skipUntil(mark, end, LINE_END);
  }
  if (rules.indexColumn) {
    // The index field is a number: it ends at the first separator.
    constexpr unsigned char sep = D == Delimiter::Tab         ? TAB
                                  : D == Delimiter::Semicolon ? SEMICOLON
                                                              : COMMA;
    const char *after = skipUntil(p, end, sep | LINE_END);
    // A row number with nothing after it holds no names: a comment where a
    // marked line that does not split into names is one, else a fault.
    if (atLineEnd(after, end) || atLineEnd(skipWhile(after + 1, end, SPACE | TAB), end)) {
      f = LineFields();
      if (marked && rules.comments == CommentRule::Shaped) {
        taken = LineTaken::Comment;
        return skipUntil(after, end, LINE_END);
      }
      f.data = true;
      taken = LineTaken::Data;
      return fault(f, LineFault::OneName, 1, after);
    }
    p = after + 1;
  }
  const char *stop = splitFields<D>(p, end, f, arena);
  taken = LineTaken::Data;
  if (marked && rules.comments == CommentRule::Shaped) {
    const bool fits =
        f.fault == LineFault::None && (D != Delimiter::Space || (rules.shapes & shapeOf(f)) != 0);
    if (!fits) {
      taken = f.fault == LineFault::None ? LineTaken::MarkedComment : LineTaken::Comment;
      f = LineFields();
      return skipUntil(stop, end, LINE_END);
    }
    taken = LineTaken::MarkedData;
  }
  return stop;
}

// The end of the line that starts at p: its CR or LF, or end.
inline const char *lineEnd(const char *p, const char *end) {
  return detail::skipUntil(p, end, detail::LINE_END);
}
// Past the line end at p (CRLF counts as one).
inline const char *pastLineEnd(const char *p, const char *end) {
  if (p == end)
    return p;
  if (*p++ == '\n')
    return p;
  return p < end && *p == '\n' ? p + 1 : p; // after a CR
}

} // namespace vmr::graphio::edgelist

#endif
