/*
 * Loads resources from the Qt resource system by number, reading them again at each call; a
 * resource that is missing gives null.
 */
#include "platform/desktop/ResourceFork.h"

#include <QFile>
#include <QPixmap>
#include <QString>

#include "platform/controls/MouseCursorData.h"
#include "platform/controls/PictureData.h"
#include "platform/desktop/CompiledScript.h"

namespace platform {
namespace {

// For kind "pictures" and id 12 the path is ":/pictures/12.png".
QString ResourcePath(const char* kind, int id) {
  return QStringLiteral(":/%1/%2.png").arg(QLatin1String(kind)).arg(id);
}

// Where the pointer's tip lies in each cursor's image.
QPoint HotSpot(int id) { return id == 168 ? QPoint(5, 1) : QPoint(0, 0); }

}  // namespace

// One shared instance for the program.
ResourceFork& ResourceFork::Application() {
  static ResourceFork fork;
  return fork;
}

std::shared_ptr<Picture> ResourceFork::GetPicture(int id) const {
  QPixmap pixmap;
  if (!pixmap.load(ResourcePath("pictures", id))) return nullptr;
  return std::make_shared<Picture>(std::make_unique<Picture::Data>(pixmap));
}

std::shared_ptr<MouseCursor> ResourceFork::GetCursor(int id) const {
  QPixmap pixmap;
  if (!pixmap.load(ResourcePath("cursors", id))) return nullptr;
  // One cursor number has its tip away from the corner; every other cursor uses the image's
  // top-left.
  const QPoint spot = HotSpot(id);
  return std::make_shared<MouseCursor>(
      std::make_unique<MouseCursor::Data>(QCursor(pixmap, spot.x(), spot.y())));
}

std::shared_ptr<CompiledScript> ResourceFork::GetScript(int id) const {
  // Scripts lie under ":/scripts/" with no extension, and their bytes are handed over as one
  // string.
  QFile file(QStringLiteral(":/scripts/%1").arg(id));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  return std::make_shared<CompiledScript>(file.readAll().toStdString());
}

}  // namespace platform
