#include "platform/desktop/SessionBus.h"

#include <QDBusConnection>

namespace platform {
namespace {

// The caller waits on the user-interface thread: a receiver that hangs must not hold the program for long.
constexpr int kTimeoutMs = 2000;

}  // namespace

bool CallOnSessionBus(const QDBusMessage& call) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  return bus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace platform
