// The one thread on which the Python module runs its measures, one at a
// time in the order asked: measures and the random sequence are
// process-wide state of the host core, and a run that shares them with
// another would not repeat. Python threads never wait on a lock for it: a
// caller hands its run over and waits for it with the GIL released, waking
// every 50 ms to let the interpreter run its signal handlers (on the main
// thread). When a handler raises (Ctrl-C's KeyboardInterrupt), the run's
// progress is cancelled, a run not yet started is dropped, and once the
// run has ended the handler's exception is raised in the caller; a measure
// that looks at its progress between passes ends within a pass.
//
// A process forked from one with a worker starts its own worker on first
// use (the parent's thread does not exist in the child).
#ifndef VEMORA_PYTHON_MEASUREWORKER_H
#define VEMORA_PYTHON_MEASUREWORKER_H

#include "analysis/measure/MeasureRequest.h"

#include <functional>

namespace vmr::python {

// Runs job(cancel) on the worker thread and returns when it has ended.
// Called with the GIL held; the GIL is released while waiting. Throws what
// the job threw, or pybind11::error_already_set for an exception raised by
// a signal handler meanwhile.
void runOnWorker(const std::function<void(analysis::MeasureCancel &)> &job);

} // namespace vmr::python

#endif
