/*
 * Gives every start one owner of its files. The first start to claim the well-known bus name
 * exports its Open slot. A later start calls that Open with its own absolute paths and records
 * whether the owner replied. In the owner, paths collect in pending_ until Start, and from then on
 * each path that resolves to a file becomes an OpenDocumentEvent.
 */
#include "platform/desktop/DocumentService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>

#include "platform/controls/QtText.h"
#include "platform/desktop/Application.h"

namespace platform {
namespace {

const QString kServiceName = QStringLiteral("org.kestrune.Kestrune");
const QString kObjectPath = QStringLiteral("/org/kestrune/Kestrune");

// Empty arguments are skipped and relative ones are resolved against the current folder; for
// example "clip.mp4" run from /home/u gives /home/u/clip.mp4.
QStringList AbsolutePaths(const QStringList& arguments) {
  QStringList paths;
  for (const QString& argument : arguments)
    if (!argument.isEmpty()) paths << QFileInfo(argument).absoluteFilePath();
  return paths;
}

}  // namespace

DocumentService::DocumentService(const QStringList& arguments) : pending_(AbsolutePaths(arguments)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus every start runs on its own.
  if (!bus.isConnected()) return;
  // Registration fails while another process holds the name, and that is the case that hands the
  // files off.
  if (bus.registerService(kServiceName)) {
    owner_ = bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots);
    return;
  }
  // This is true only when the owner replied normally; if the call fails, this start runs on its
  // own without owning the name.
  handedOff_ = HandOff(pending_);
}

DocumentService::~DocumentService() {
  // Only the start that exported the object unregisters the object and the name.
  if (!owner_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterObject(kObjectPath);
  bus.unregisterService(kServiceName);
}

void DocumentService::Start() {
  started_ = true;
  // Emptying pending_ as it is read means the queued files are raised only once.
  Raise(std::exchange(pending_, {}));
}

void DocumentService::Open(const QStringList& paths) {
  // Before Start, paths handed over by later starts queue behind the start's own files.
  if (started_)
    Raise(paths);
  else
    pending_ << paths;
}

// Waits for the running one's answer, so that the files are listed there before this start ends.
bool DocumentService::HandOff(const QStringList& paths) const {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kServiceName, kObjectPath, kServiceName, QStringLiteral("Open"));
  call << paths;
  return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

void DocumentService::Raise(const QStringList& paths) const {
  Application* application = Application::Instance();
  // With no application, or no handler, the paths are dropped; Start has already emptied pending_.
  if (!application || !application->OpenDocumentEvent) return;
  for (const QString& path : paths)
    if (FolderItemPtr file = GetFolderItem(FromQt(path))) application->OpenDocumentEvent(file);
}

}  // namespace platform
