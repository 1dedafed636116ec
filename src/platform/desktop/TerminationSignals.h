#pragma once
// SIGTERM and SIGINT (a logout, Ctrl+C in a terminal) quit the application as its Quit menu item does,
// through the event loop, so that a movie being written is cancelled and removed rather than left
// half-written.
namespace platform {

// Installs the handlers once; later calls do nothing.
void QuitOnTerminationSignals();

// True, once, for a signal that came but has not quit the application yet: one that came while a handler
// was running reaches the event loop only at its next wait, which may be in the next file's dialog.
bool TakeTerminationSignal();

}  // namespace platform
