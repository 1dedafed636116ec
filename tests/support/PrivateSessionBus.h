#pragma once
// A session bus of the test program's own: a dbus-daemon that this process and the programs it starts use
// from then on, so that the names they own meet no other test's. Make it before anything uses the bus.
#include <QProcess>

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

 private:
  QProcess daemon_;
};
