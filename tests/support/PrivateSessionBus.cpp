/*
 * Starts a private dbus-daemon, reads the bus address it prints on its standard output and puts it
 * in DBUS_SESSION_BUS_ADDRESS. The destructor stops the daemon.
 */
#include "support/PrivateSessionBus.h"

#include <stdexcept>

PrivateSessionBus::PrivateSessionBus() {
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
  if (!daemon_.waitForStarted()) throw std::runtime_error("cannot start dbus-daemon");
  // Each wait allows up to 30 seconds for the address line to arrive.
  while (!daemon_.canReadLine())
    if (!daemon_.waitForReadyRead(30000)) throw std::runtime_error("dbus-daemon gave no address");
  qputenv("DBUS_SESSION_BUS_ADDRESS", daemon_.readLine().trimmed());
}

PrivateSessionBus::~PrivateSessionBus() {
  daemon_.terminate();
  daemon_.waitForFinished();
}
