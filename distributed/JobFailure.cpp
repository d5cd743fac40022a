/*
 * Turns local failures into one failure thrown on all processes. A verdict keeps the local failure
 * of lowest order; settling then picks the reporter by reductions and broadcasts its status and
 * text.
 */
#include "distributed/JobFailure.h"

#include "graphio/Errors.h"

#include <new>

namespace vmr::distributed {

void Verdict::capture() {
  try {
    throw;
  } catch (const JobFailure &e) {
    fail(e.status(), 0, e.what());
  } catch (const graphio::InputError &e) {
    fail(STATUS_BAD_INPUT, e.line(), e.describe());
  } catch (const graphio::OutputError &e) {
    fail(STATUS_OUTPUT_FAILED, 0, e.what());
  } catch (const std::bad_alloc &) {
    fail(STATUS_OUTPUT_FAILED, 0, "out of memory");
  }
}

void Verdict::fail(int exitStatus, std::uint64_t at, const std::string &text) {
  // On equal orders the failure recorded first stays.
  if (failed() && order <= at)
    return;
  status = exitStatus;
  order = at;
  message = text;
}

void Verdict::settle(const Communicator &world) {
  // (order, rank) of the failure reported: the lowest order, then rank.
  struct {
    std::uint64_t order;
    std::uint64_t rank;
  } mine{failed() ? order : UINT64_MAX, static_cast<std::uint64_t>(world.rank())};
  const std::uint64_t lowest = world.min(mine.order);
  // lowest is the same everywhere, so either all processes enter the second reduction or none
  // does. It catches a failure whose own order is UINT64_MAX.
  if (lowest == UINT64_MAX && !world.any(failed()))
    return;
  const std::uint64_t reporter =
      world.min(failed() && mine.order == lowest ? mine.rank : UINT64_MAX);
  int agreedStatus = status;
  std::string agreedMessage = message;
  world.broadcast(agreedStatus, static_cast<int>(reporter));
  world.broadcast(agreedMessage, static_cast<int>(reporter));
  status = STATUS_OK;
  message.clear();
  throw JobFailure(agreedStatus, agreedMessage);
}

} // namespace vmr::distributed
