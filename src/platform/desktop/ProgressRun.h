#pragma once
// A run of movie work under one progress window: the window is made at the run's first open or flatten,
// follows each piece of work in turn and goes when the run ends. Work started outside a run is a run of its
// own.
#include <memory>

namespace platform {

class ProgressWindow;

class ProgressRun {
 public:
  // Inside a run already going on, this one is part of it.
  ProgressRun();
  ~ProgressRun();
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

  // The window of the run going on, made on first use; there is always a run while RunWithProgress works.
  static ProgressWindow& Window();
  // The window of the run going on, when it has one yet; null otherwise.
  static ProgressWindow* Existing();

 private:
  std::unique_ptr<ProgressWindow> window_;
};

}  // namespace platform
