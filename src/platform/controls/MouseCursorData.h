#pragma once
// What a MouseCursor holds, for the platform layer only.
#include <QCursor>

#include "platform/controls/MouseCursor.h"

namespace platform {

struct MouseCursor::Data {
  QCursor cursor;
};

}  // namespace platform
