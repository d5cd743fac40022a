// Progress: the one-line display on a terminal while a large input is read
// (share done, MB/s) and an elapsed-time line while the algorithm runs.
//
// It shows nothing unless standard error is a terminal and the input is
// large: more than largeInput bytes, known in advance for a regular file, or
// once that much has been read from a pipe. The line is redrawn at most ten
// times a second with a carriage return and erased when the phase ends, so
// the summary that follows starts on a clean line.
#ifndef VEMORA_CLI_PROGRESS_H
#define VEMORA_CLI_PROGRESS_H

#include "graphio/input/ReadProgress.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vmr::cli {

class Progress : public graphio::ReadProgress {
public:
  static constexpr std::uint64_t largeInput = std::uint64_t(64) << 20;

  // enabled: whether a display is wanted at all (a terminal, not --quiet).
  explicit Progress(bool enabled);
  ~Progress() override;
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  // The input's size, when known in advance (0 when not).
  void setTotal(std::uint64_t bytes) override { total = bytes; }
  void bytesRead(std::uint64_t done) override;
  void endReading();
  // Starts the elapsed-time line for a large input; endRunning() erases it.
  void startRunning(const std::string &what);
  void endRunning();

  // Whether anything was shown: the input was large enough.
  bool active() const { return shown; }

private:
  using Clock = std::chrono::steady_clock;
  void draw(const std::string &text);
  void erase();

  bool enabled;
  bool shown = false;
  std::uint64_t total = 0;
  Clock::time_point start;
  Clock::time_point lastDraw;
  std::thread ticker;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopTicker = false;
};

// Whether standard error is a terminal.
bool stderrIsTerminal();

} // namespace vmr::cli

#endif
