#include "platform/desktop/AppleEvent.h"

#include <QDBusMessage>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "platform/desktop/SessionBus.h"

namespace platform {
namespace {

// The Finder ("MACS") is the desktop's file manager, reached as org.freedesktop.FileManager1 on the session
// bus. Its ShowItems shows the item's folder with the item selected and raises that window, and some file
// managers open a new window for every Show call, so only the reveal makes one and the user ends up with one
// window:
//   misc/mvis  reveal  ShowItems([file URI], "")
//   misc/slct  select  Properties.GetAll of the FileManager1 interface: the reveal has selected the item, so
//                      this asks the same file manager for an answer and opens nothing
// Script 168 (ShowFinder) then asks the file manager to come forward.
constexpr QLatin1StringView kFileManager("org.freedesktop.FileManager1");
constexpr QLatin1StringView kFileManagerPath("/org/freedesktop/FileManager1");

QString FileUri(const FolderItem& item) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(item.AbsolutePath()));
  return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

std::optional<QDBusMessage> FileManagerCall(const std::string& id, const FolderItem& item) {
  if (id == "mvis") {
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, kFileManagerPath, kFileManager,
                                                       QStringLiteral("ShowItems"));
    call << QStringList{FileUri(item)} << QString();
    return call;
  }
  if (id == "slct") {
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, kFileManagerPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("GetAll"));
    call << QString(kFileManager);
    return call;
  }
  return std::nullopt;
}

}  // namespace

AppleEvent::AppleEvent(std::string_view eventClass, std::string_view eventID, std::string_view target)
    : class_(eventClass), id_(eventID), target_(target) {}

void AppleEvent::FolderItemParam(std::string_view keyword, FolderItemPtr item) {
  if (keyword == "----")
    directObject_ = std::move(item);
  else
    otherParam_ = true;
}

// An event that the file manager's calls cannot carry in full is not sent at all.
bool AppleEvent::Send() {
  if (class_ != "misc" || target_ != "MACS" || !directObject_ || otherParam_) return false;
  const std::optional<QDBusMessage> call = FileManagerCall(id_, *directObject_);
  return call && CallOnSessionBus(*call);
}

AppleEvent NewAppleEvent(std::string_view eventClass, std::string_view eventID, std::string_view target) {
  return AppleEvent(eventClass, eventID, target);
}

}  // namespace platform
