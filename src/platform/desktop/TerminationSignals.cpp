#include "platform/desktop/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/desktop/Application.h"

namespace platform {
namespace {

// The handler may only do what is async-signal-safe: it raises a flag and writes one byte, which wakes the
// event loop. The flag is lock-free, so the handler may set it and any thread read it.
int wakeFds[2] = {-1, -1};
std::atomic<bool> pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnSignal(int) {
  const int saved = errno;
  pending = true;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
  errno = saved;
}

}  // namespace

bool TakeTerminationSignal() {
  if (!pending.exchange(false)) return false;
  char bytes[16];
  while (::read(wakeFds[1], bytes, sizeof bytes) > 0) {
  }
  return true;
}

void QuitOnTerminationSignals() {
  if (wakeFds[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
  auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    if (TakeTerminationSignal()) Quit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace platform
