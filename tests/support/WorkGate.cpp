/*
 * Lets a test stop a worker inside movie work. The constructor installs a platform hook that
 * matches the file name and calls State::Hold. Hold blocks the worker and posts the test's step to
 * the GUI thread. LetGo or a stop request wakes the worker. The State is shared by the hooks and
 * the gate, so it lives as long as either holds it. The destructor clears every hook.
 */
#include "support/WorkGate.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "platform/desktop/MovieWorkHooks.h"

// Shared with the worker, which may outlive the test's wait for it.
struct WorkGate::State {
  std::string fileName;
  std::function<void()> whenHeld;
  std::mutex mutex;
  std::condition_variable_any wake;
  bool held = false;
  bool letGo = false;
  bool stopped = false;
  bool released = false;
  bool offGuiThread = false;

  void Hold(std::stop_token stop) {
    std::unique_lock lock(mutex);
    // Only the first matching call waits. Later ones return at once.
    if (held) return;
    held = true;
    offGuiThread = QThread::currentThread() != QCoreApplication::instance()->thread();
    // The step is queued to the application object, so it runs on the GUI thread once its event
    // loop runs, after this lock is released.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [step = whenHeld] { step(); }, Qt::QueuedConnection);
    // The wait returns false when a stop is requested before LetGo, which marks the hold as
    // stopped.
    stopped = !wake.wait(lock, stop, [this] { return letGo; });
    // Stopped() waits for this, so the flags are final before it reads them.
    released = true;
    wake.notify_all();
  }
};

WorkGate::WorkGate(At at, std::string fileName, std::function<void()> whenHeld)
    : state_(std::make_shared<State>()) {
  state_->fileName = std::move(fileName);
  state_->whenHeld = std::move(whenHeld);
  platform::MovieWorkHooks hooks;
  // The lambda holds its own share of the state, keeping it valid for a worker that outlives the
  // gate.
  const auto holdOnTheFile = [state = state_](std::stop_token stop, const std::string& name) {
    if (name == state->fileName) state->Hold(stop);
  };
  if (at == At::Opening)
    hooks.opening = holdOnTheFile;
  else if (at == At::Flattening)
    hooks.flattening = [state = state_](std::stop_token stop, const std::string& name, std::uint64_t done) {
      // The first report with bytes written is where the flatten is held.
      if (name == state->fileName && done > 0) state->Hold(stop);
    };
  else if (at == At::Flattened)
    hooks.flattened = holdOnTheFile;
  else
    hooks.fileWork = holdOnTheFile;
  platform::SetMovieWorkHooks(std::move(hooks));
}

// Installing an empty set of hooks removes the gate's hook.
WorkGate::~WorkGate() { platform::SetMovieWorkHooks({}); }

void WorkGate::LetGo() {
  std::lock_guard lock(state_->mutex);
  state_->letGo = true;
  state_->wake.notify_all();
}

bool WorkGate::Held() const {
  std::lock_guard lock(state_->mutex);
  return state_->held;
}

// A stopped open is not waited for by the run, so its worker may still be on its way out of the gate.
bool WorkGate::Stopped() const {
  std::unique_lock lock(state_->mutex);
  // Waits only if the worker reached the gate, until it has left the wait.
  if (state_->held) state_->wake.wait(lock, [this] { return state_->released; });
  return state_->stopped;
}

bool WorkGate::OffGuiThread() const {
  std::lock_guard lock(state_->mutex);
  return state_->offGuiThread;
}
