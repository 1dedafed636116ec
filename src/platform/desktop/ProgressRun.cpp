/*
 * Tracks the outermost living run in one pointer; only that run owns the window, which is made on
 * first need and destroyed with the run.
 */
#include "platform/desktop/ProgressRun.h"

#include "platform/desktop/ProgressWindow.h"

namespace platform {
namespace {

ProgressRun* current = nullptr;

}  // namespace

ProgressRun::ProgressRun() {
  // A nested run leaves the outer one current.
  if (!current) current = this;
}

ProgressRun::~ProgressRun() {
  if (current == this) current = nullptr;
}

ProgressWindow& ProgressRun::Window() {
  if (!current->window_) current->window_ = std::make_unique<ProgressWindow>();
  return *current->window_;
}

ProgressWindow* ProgressRun::Existing() { return current ? current->window_.get() : nullptr; }

}  // namespace platform
