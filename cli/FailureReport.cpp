#include "cli/FailureReport.h"

#include "analysis/measure/MeasureRun.h"
#include "cli/ExitStatus.h"
#include "cli/Messages.h"
#include "graphio/Errors.h"

#include <new>
#include <stdexcept>
#include <string>

namespace vmr::cli {

int reportFailure(const char *other) {
  try {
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
    messages::say("out of memory");
    return STATUS_OUTPUT_FAILED;
  } catch (const std::runtime_error &e) {
    if (other == nullptr)
      throw;
    messages::say(std::string(other) + ": " + e.what());
    return STATUS_OUTPUT_FAILED;
  }
}

} // namespace vmr::cli
