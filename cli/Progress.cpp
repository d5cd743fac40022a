/*
 * Draws a status line on standard error, first from the calling thread through bytesRead() and
 * then from a ticker thread between startRunning() and endRunning(). The flag shown, set by the
 * first line drawn while reading, decides whether the running phase has a line too. bytesRead()
 * and endReading() draw without the mutex, so reading has to be over before startRunning().
 */
#include "cli/Progress.h"

#include <cstdio>
#include <unistd.h>

namespace vmr::cli {

bool stderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

Progress::Progress(bool enabled) : enabled(enabled), start(Clock::now()), lastDraw(start) {}

Progress::~Progress() {
  endRunning();
}

void Progress::draw(const std::string &text) {
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
}

void Progress::erase() {
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

void Progress::bytesRead(std::uint64_t done) {
  if (!enabled)
    return;
  // With no total known, drawing begins once done passes 67108864 bytes; a known larger total lets
  // the first call draw.
  if (total <= largeInput && done <= largeInput)
    return;
  Clock::time_point now = Clock::now();
  if (shown && now - lastDraw < std::chrono::milliseconds(100))
    return;
  shown = true;
  lastDraw = now;
  double seconds = std::chrono::duration<double>(now - start).count();
  double mb = static_cast<double>(done) / 1e6;
  double rate = seconds > 0 ? mb / seconds : 0.0;
  char text[128];
  if (total > 0)
    std::snprintf(text, sizeof text, "reading: %5.1f%%  %.0f MB  %.0f MB/s",
                  100.0 * static_cast<double>(done) / static_cast<double>(total), mb, rate);
  else
    std::snprintf(text, sizeof text, "reading: %.0f MB  %.0f MB/s", mb, rate);
  draw(text);
}

void Progress::endReading() {
  if (shown)
    erase();
}

void Progress::startRunning(const std::string &what) {
  if (!shown || ticker.joinable())
    return;
  stopTicker = false;
  Clock::time_point began = Clock::now();
  ticker = std::thread([this, what, began] {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopTicker) {
      double seconds = std::chrono::duration<double>(Clock::now() - began).count();
      char text[64];
      std::snprintf(text, sizeof text, ": %.1f s", seconds);
      draw("running " + what + text);
      wake.wait_for(lock, std::chrono::milliseconds(200));
    }
    // Erased by the ticker itself, so the line is gone once join() returns.
    erase();
  });
}

void Progress::endRunning() {
  if (!ticker.joinable())
    return;
  {
    // Set under the mutex, so the ticker cannot test the flag and then miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex);
    stopTicker = true;
  }
  wake.notify_all();
  ticker.join();
}

} // namespace vmr::cli
