#include "python/MeasureWorker.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace py = pybind11;

namespace vmr::python {

namespace {

struct Job {
  const std::function<void(analysis::MeasureCancel &)> *work = nullptr;
  analysis::MeasureCancel cancel;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
};

class Worker {
public:
  Worker() : owner(::getpid()) {
    std::thread([this] { serve(); }).detach();
  }

  bool ownedBy(pid_t pid) const { return owner == pid; }

  void submit(const std::shared_ptr<Job> &job) {
    {
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back(job);
    }
    waiting.notify_one();
  }

private:
  void serve() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> guard(lock);
        waiting.wait(guard, [this] { return !queue.empty(); });
        job = std::move(queue.front());
        queue.pop_front();
      }
      // A run cancelled before it started is not started.
      if (!job->cancel.cancelled()) {
        try {
          (*job->work)(job->cancel);
        } catch (...) {
          job->failure = std::current_exception();
        }
      }
      {
        std::lock_guard<std::mutex> guard(job->lock);
        job->done = true;
      }
      job->ended.notify_all();
    }
  }

  const pid_t owner;
  std::mutex lock;
  std::condition_variable waiting;
  std::deque<std::shared_ptr<Job>> queue;
};

// Made on first use and never destroyed: its thread waits for work until the
// process ends. A forked child makes a new one (the old one's thread and
// lock belong to the parent). Called with the GIL held, which serialises it.
Worker *current = nullptr;

Worker &worker() {
  if (current == nullptr || !current->ownedBy(::getpid()))
    current = new Worker;
  return *current;
}

} // namespace

void runOnWorker(const std::function<void(analysis::MeasureCancel &)> &work) {
  auto job = std::make_shared<Job>();
  job->work = &work;
  bool interrupted = false;
  Worker &runner = worker();
  {
    py::gil_scoped_release release;
    runner.submit(job);
    std::unique_lock<std::mutex> guard(job->lock);
    while (!job->done) {
      if (job->ended.wait_for(guard, std::chrono::milliseconds(50), [&] { return job->done; }))
        break;
      if (interrupted)
        continue;
      guard.unlock();
      {
        py::gil_scoped_acquire gil;
        // The handler's exception stays set in this thread until raised below.
        interrupted = PyErr_CheckSignals() != 0;
      }
      if (interrupted)
        job->cancel.cancel();
      guard.lock();
    }
  }
  if (interrupted)
    throw py::error_already_set();
  if (job->failure)
    std::rethrow_exception(job->failure);
}

} // namespace vmr::python
