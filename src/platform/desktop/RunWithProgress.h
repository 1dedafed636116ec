#pragma once
// Runs movie work on a worker thread while the event loop keeps running and the progress window of the run
// (ProgressRun) follows it under a label that names the file. The window's Cancel, Ctrl+Q and a quit of the
// application stop the work.
#include <functional>
#include <stop_token>
#include <string>

#include "platform/movie/FlattenResult.h"

namespace platform {

// The stop token is requested once the work is to stop; the progress callback then answers false.
using ProgressWork = std::function<void(std::stop_token stop, const movie::ProgressCallback& progress)>;

enum class WhenStopped {
  // Work that writes: it is waited for, so that it removes what it wrote before the caller goes on.
  WaitForWork,
  // Work that only reads and may block in the kernel: it is left to end alone, its result unused, so it must
  // own everything it touches.
  LeaveWork,
};

// The label is shown as it reads. False when the work was stopped before it ended; when the application is
// quitting already, or the run was cancelled, the work does not start.
bool RunWithProgress(const std::string& label, const ProgressWork& work, WhenStopped whenStopped);

}  // namespace platform
