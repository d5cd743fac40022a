// The failures of reading and writing graph files: InputError (the input
// could not be read or is malformed) and OutputError (a result could not be
// written). How a face reports each is the face's own affair.
//
// An InputError names the file and, when the fault sits on a line, the line
// (1-based; 0 means "the file as a whole"); its what() is the bare reason.
#ifndef VEMORA_GRAPHIO_ERRORS_H
#define VEMORA_GRAPHIO_ERRORS_H

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vmr::graphio {

class InputError : public std::runtime_error {
public:
  InputError(std::string file, std::size_t line, const std::string &reason)
      : std::runtime_error(reason), file_(std::move(file)), line_(line) {}
  const std::string &file() const { return file_; }
  std::size_t line() const { return line_; }
  // "FILE:LINE: reason" or "FILE: reason".
  std::string describe() const;

private:
  std::string file_;
  std::size_t line_;
};

class OutputError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The graph cannot be written in the format asked for (a name XML cannot
// carry): an OutputError whose message does not name the file yet.
class FormatError : public OutputError {
public:
  using OutputError::OutputError;
};

// "FILE:LINE: " (or "FILE: " for line 0), the prefix of every located message.
std::string location(const std::string &file, std::size_t line);

// A name as a message shows it: printable ASCII and UTF-8 as they are, other
// bytes as \xHH.
std::string printable(std::string_view text);

// Renders a byte for a message: the character itself when printable ASCII,
// otherwise its code, as in "0x00".
std::string describeByte(unsigned char c);

} // namespace vmr::graphio

#endif
