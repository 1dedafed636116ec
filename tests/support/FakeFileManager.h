#pragma once
// A stand-in for the desktop's file manager: owns org.freedesktop.FileManager1 on the session bus, records
// every call that reaches it (any object path, any interface) and answers it, or fails the one it was told
// to. It answers from a thread of its own, since the program waits for answers on the main thread.
#include <QString>
#include <QThread>
#include <QVariantList>
#include <memory>
#include <vector>

class FakeFileManager {
 public:
  struct Call {
    QString path;
    QString interface;
    QString member;
    QVariantList arguments;
  };

  FakeFileManager();
  ~FakeFileManager();
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  // Answers the call with this number (counted from 1) with an error.
  void FailCall(int number);
  // Gives up the bus name; calls addressed to it then reach nobody.
  void ReleaseName();
  std::vector<Call> Calls() const;

  static const QString kService;

 private:
  class Recorder;
  QString connectionName_;
  QThread thread_;
  std::unique_ptr<Recorder> recorder_;
};
