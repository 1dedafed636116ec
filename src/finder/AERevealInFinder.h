#pragma once
// Shows a file in the desktop's file manager: reveals it, selects it, then brings the file manager forward.
// All the work happens in the constructor.
#include "platform/desktop/FolderItem.h"

class AERevealInFinder {
 public:
  explicit AERevealInFinder(platform::FolderItemPtr f);
};
