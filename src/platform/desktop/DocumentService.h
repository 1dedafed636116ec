#pragma once
// Files opened on Kestrune: the first start owns a well-known name on the session bus and raises an
// OpenDocument event for each of its own files and for each file that a later start hands it there.
#include <QObject>
#include <QStringList>

namespace platform {

class DocumentService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kestrune.Kestrune")

 public:
  // The start's file arguments; a relative path is taken from the current folder.
  explicit DocumentService(const QStringList& arguments);
  ~DocumentService() override;

  // True when a running Kestrune has taken this start's files.
  bool HandedOff() const { return handedOff_; }
  // From now on files become OpenDocument events: first the start's own, then those handed over since.
  void Start();

 public slots:
  Q_SCRIPTABLE void Open(const QStringList& paths);

 private:
  bool HandOff(const QStringList& paths) const;
  void Raise(const QStringList& paths) const;

  QStringList pending_;
  bool owner_ = false;
  bool handedOff_ = false;
  bool started_ = false;
};

}  // namespace platform
