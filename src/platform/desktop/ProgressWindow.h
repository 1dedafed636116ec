#pragma once
// The one progress window of a run of movie work (ProgressRun): its label names the work and its bar follows
// the current piece. It shows only once the run's work has lasted a while, then stays until the run ends,
// and it takes the focus only while Kestrune is the active application. After Cancel it is gone for good.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace platform {

class ProgressWindow {
 public:
  ProgressWindow();
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // A piece of work begins; Cancel, until End, calls `cancel`. Meanwhile the user's input to the program's
  // other windows is dropped, as a modal window would have it, whether this one is shown yet or not.
  void Begin(const std::string& label, std::function<void()> cancel);
  void Follow(std::uint64_t done, std::uint64_t total);
  void End();
  // The user cancelled during this run.
  bool Cancelled() const;
  // The dialog, that the run's other waits spare when they drop the user's input.
  QWidget* widget() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// How long a run's work must last before its window shows: the toolkit's usual half second, unless a test
// sets another.
void SetProgressWindowDelay(std::chrono::milliseconds delay);

}  // namespace platform
