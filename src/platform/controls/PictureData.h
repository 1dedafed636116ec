#pragma once
// What a Picture holds, for the platform layer only.
#include <QPixmap>

#include "platform/controls/Picture.h"

namespace platform {

struct Picture::Data {
  QPixmap pixmap;
};

}  // namespace platform
