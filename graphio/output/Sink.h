// Sink: buffered byte output for the writers, which append to buffer() and
// call written() after each record; the bytes go on in pieces of about a
// mebibyte. StringSink keeps everything in memory (for tests and for small
// texts); OutputFile (OutputFile.h) writes to a file.
#ifndef VEMORA_GRAPHIO_SINK_H
#define VEMORA_GRAPHIO_SINK_H

#include <string>
#include <string_view>

namespace vmr::graphio {

class Sink {
public:
  virtual ~Sink() = default;
  std::string &buffer() { return pending; }
  void append(std::string_view text) {
    pending.append(text);
    written();
  }
  void written() {
    if (pending.size() >= flushAt)
      flush();
  }
  // Hands everything buffered on; throws OutputError when that fails.
  void flush() {
    if (!pending.empty()) {
      deliver(pending);
      pending.clear();
    }
  }

protected:
  virtual void deliver(std::string_view bytes) = 0;

private:
  static constexpr std::size_t flushAt = std::size_t(1) << 20;
  std::string pending;
};

class StringSink : public Sink {
public:
  // Everything written so far.
  const std::string &text() {
    flush();
    return all;
  }

protected:
  void deliver(std::string_view bytes) override { all.append(bytes); }

private:
  std::string all;
};

} // namespace vmr::graphio

#endif
