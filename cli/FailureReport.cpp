/*
 * Rethrows the exception that the calling catch block is handling and lets the first matching
 * clause choose the message and exit status. Input, output and measure errors carry their own
 * text; resource and internal failures are placed by the CommandStage, so a command has to set it
 * before each step.
 */
#include "cli/FailureReport.h"

#include "analysis/measure/MeasureRun.h"
#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "graphio/Errors.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vmr::cli {

namespace {

std::string located(const CommandStage &stage, const std::string &text) {
  // "-" with "out of memory" during "reading" gives "<stdin>: out of memory while reading"; an
  // empty file leaves out the prefix.
  std::string file = stage.file == "-" ? "<stdin>" : stage.file;
  return (file.empty() ? "" : file + ": ") + text + " while " + stage.doing;
}

} // namespace

int reportFailure(const CommandStage &stage, const char *other) {
  try {
    // With no exception being handled, this would end the program. Derived types come before their
    // bases: std::system_error is a std::runtime_error, so its clause must stay above that one.
    throw;
  } catch (const graphio::InputError &e) {
    messages::say(e.describe());
    return STATUS_BAD_INPUT;
  } catch (const graphio::OutputError &e) {
    messages::say(e.what());
    return STATUS_OUTPUT_FAILED;
  } catch (const analysis::MeasureError &e) {
    messages::say(e.what());
    return STATUS_ALGORITHM_FAILED;
  } catch (const std::bad_alloc &) {
    messages::say(located(stage, "out of memory"));
    return STATUS_OUT_OF_RESOURCES;
  } catch (const std::system_error &e) {
    // Thrown by std::thread when the system refuses one (a process limit).
    messages::say(located(stage, "a thread could not be started") + ": " + e.code().message());
    return STATUS_OUT_OF_RESOURCES;
  } catch (const std::runtime_error &e) {
    // Without other, a runtime error counts as internal.
    if (other == nullptr) {
      messages::say(located(stage, "internal error") + ": " + e.what());
      return STATUS_INTERNAL_ERROR;
    }
    messages::say(std::string(other) + ": " + e.what());
    return STATUS_OUTPUT_FAILED;
  } catch (const std::exception &e) {
    messages::say(located(stage, "internal error") + ": " + e.what());
    return STATUS_INTERNAL_ERROR;
  } catch (...) {
    messages::say(located(stage, "internal error") + ": an exception of an unknown type");
    return STATUS_INTERNAL_ERROR;
  }
}

} // namespace vmr::cli
