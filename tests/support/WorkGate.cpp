#include "support/WorkGate.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "platform/MovieWorkHooks.h"

// Shared with the worker, which may outlive the test's wait for it.
struct WorkGate::State {
  std::string fileName;
  std::function<void()> whenHeld;
  std::mutex mutex;
  std::condition_variable_any wake;
  bool held = false;
  bool letGo = false;
  bool stopped = false;
  bool offGuiThread = false;

  void Hold(std::stop_token stop) {
    std::unique_lock lock(mutex);
    if (held) return;
    held = true;
    offGuiThread = QThread::currentThread() != QCoreApplication::instance()->thread();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [step = whenHeld] { step(); }, Qt::QueuedConnection);
    stopped = !wake.wait(lock, stop, [this] { return letGo; });
  }
};

WorkGate::WorkGate(At at, std::string fileName, std::function<void()> whenHeld)
    : state_(std::make_shared<State>()) {
  state_->fileName = std::move(fileName);
  state_->whenHeld = std::move(whenHeld);
  platform::MovieWorkHooks hooks;
  if (at == At::Opening)
    hooks.opening = [state = state_](std::stop_token stop, const std::string& name) {
      if (name == state->fileName) state->Hold(stop);
    };
  else
    hooks.flattening = [state = state_](std::stop_token stop, const std::string& name, std::uint64_t done) {
      if (name == state->fileName && done > 0) state->Hold(stop);
    };
  platform::SetMovieWorkHooks(std::move(hooks));
}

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

bool WorkGate::Stopped() const {
  std::lock_guard lock(state_->mutex);
  return state_->stopped;
}

bool WorkGate::OffGuiThread() const {
  std::lock_guard lock(state_->mutex);
  return state_->offGuiThread;
}
