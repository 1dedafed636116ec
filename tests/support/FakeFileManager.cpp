/*
 * Takes the file manager's name on a separate session-bus connection and serves every path under
 * "/" through a virtual object. Each message is added to a list guarded by a mutex and answered at
 * once, with an error for the call numbered by FailCall. The object is registered and moved to its
 * running thread before the name is claimed, so every call that arrives finds a handler.
 */
#include "support/FakeFileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <stdexcept>

const QString FakeFileManager::kService = QStringLiteral("org.freedesktop.FileManager1");

class FakeFileManager::Recorder : public QDBusVirtualObject {
 public:
  // Gives an empty introspection; callers get no description of the object.
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QMutexLocker lock(&mutex_);
    calls_.push_back({message.path(), message.interface(), message.member(), message.arguments()});
    // After the push, the size is this call's number, counting from 1. A `failing_` of 0 therefore
    // fails no call.
    const bool fail = int(calls_.size()) == failing_;
    connection.send(fail ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                    QStringLiteral("told to fail"))
                         : message.createReply());
    // Returning true tells the bus that the message was handled here.
    return true;
  }

  void FailCall(int number) {
    QMutexLocker lock(&mutex_);
    failing_ = number;
  }

  std::vector<Call> Calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
  }

 private:
  // handleMessage runs on `thread_`, while FailCall and Calls come from the test's thread.
  mutable QMutex mutex_;
  std::vector<Call> calls_;
  int failing_ = 0;
};

FakeFileManager::FakeFileManager()
    : connectionName_(QStringLiteral("fake-file-manager-%1").arg(quintptr(this))),
      recorder_(std::make_unique<Recorder>()) {
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  if (!bus.registerVirtualObject(QStringLiteral("/"), recorder_.get(), QDBusConnection::SubPath))
    throw std::runtime_error("the fake file manager cannot register its object");
  thread_.start();
  recorder_->moveToThread(&thread_);
  // A constructor that throws gets no destructor call, so the thread is stopped here by hand.
  if (!bus.registerService(kService)) {
    thread_.quit();
    thread_.wait();
    throw std::runtime_error("the fake file manager cannot take its name on the session bus");
  }
}

FakeFileManager::~FakeFileManager() {
  ReleaseName();
  // The name is released before the connection goes.
  QDBusConnection::disconnectFromBus(connectionName_);
  thread_.quit();
  thread_.wait();
}

void FakeFileManager::FailCall(int number) { recorder_->FailCall(number); }

void FakeFileManager::ReleaseName() { QDBusConnection(connectionName_).unregisterService(kService); }

std::vector<FakeFileManager::Call> FakeFileManager::Calls() const { return recorder_->Calls(); }
