// vmr::PluginProgress: how a running plug-in tells the host how far it got and
// learns whether the user asked it to stop.
//
// A plug-in calls progress(step, maxStep) now and then and looks at the state
// it returns: VMR_CONTINUE to go on, VMR_CANCEL to give up leaving the host's
// data as it was, VMR_STOP to finish early keeping what is done. Nothing here
// is synchronised but the state of SimplePluginProgress: a host may call its
// cancel(), stop() and state() from another thread while the plug-in runs
// (to interrupt a run), the rest is the plug-in's alone while it runs.
#ifndef VEMORA_PLUGINPROGRESS_H
#define VEMORA_PLUGINPROGRESS_H

#include <atomic>
#include <string>

namespace vmr {

enum ProgressState { VMR_CONTINUE = 0, VMR_CANCEL = 1, VMR_STOP = 2 };

class PluginProgress {
public:
  virtual ~PluginProgress() = default;
  // Records that step of maxStep is done; returns the current state.
  virtual ProgressState progress(int step, int maxStep) = 0;
  virtual void cancel() = 0;
  virtual void stop() = 0;
  virtual ProgressState state() const = 0;
  // A message for the user about the run (what is being done, what failed).
  virtual void setComment(const std::string &comment) = 0;
  virtual void setError(const std::string &error) = 0;
  virtual std::string getError() const = 0;
};

// The host's plain implementation: keeps the last step, the state and the
// texts, and shows nothing. The state is atomic, so that a stop asked for on
// one thread reaches a plug-in looking at it on another.
class SimplePluginProgress : public PluginProgress {
public:
  ProgressState progress(int step, int maxStep) override {
    lastStep = step;
    lastMaxStep = maxStep;
    return crtState.load();
  }
  void cancel() override { crtState = VMR_CANCEL; }
  void stop() override { crtState = VMR_STOP; }
  ProgressState state() const override { return crtState.load(); }
  void setComment(const std::string &text) override { comment = text; }
  void setError(const std::string &text) override { error = text; }
  std::string getError() const override { return error; }

  int step() const { return lastStep; }
  int maxStep() const { return lastMaxStep; }
  const std::string &getComment() const { return comment; }

private:
  std::atomic<ProgressState> crtState{VMR_CONTINUE};
  int lastStep = 0;
  int lastMaxStep = 0;
  std::string comment;
  std::string error;
};

} // namespace vmr

#endif
