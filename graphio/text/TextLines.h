// TextLines: the lines of a whole text file, for the line-based readers
// (Matrix Market, METIS, adjacency lists, LGL). LF, CRLF and CR alone each end
// a line; a UTF-8 byte-order mark at the start is dropped; a NUL byte is an
// InputError on its line (such a file is binary, not text).
#ifndef VEMORA_GRAPHIO_TEXTLINES_H
#define VEMORA_GRAPHIO_TEXTLINES_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vmr::graphio {

class TextLines {
public:
  TextLines(std::string_view content, const std::string &file);
  // The next line, without its line end; false at the end of the text.
  bool next(std::string_view &line);
  // The number of the line next() gave last (1-based).
  std::size_t number() const { return line; }

private:
  std::string_view rest;
  const std::string &file;
  std::size_t line = 0;
};

// Splits a line into tokens separated by blanks (space, tab, \f, \v).
class Words {
public:
  explicit Words(std::string_view line) : rest(line) {}
  // The next token; false when none is left.
  bool next(std::string_view &word);
  bool done();

private:
  std::string_view rest;
};

} // namespace vmr::graphio

#endif
