#pragma once
// The items of one drop, walked one at a time from the first: each may carry a file reference.
#include <cstddef>
#include <vector>

#include "platform/desktop/FolderItem.h"

namespace platform {

class DragItem {
 public:
  // A null entry stands for an item that carries no file.
  explicit DragItem(std::vector<FolderItemPtr> items);

  bool FolderItemAvailable() const;
  // The current item's file reference; null when it carries none.
  FolderItemPtr FolderItem() const;
  // Steps to the next item; false when there is none.
  bool NextItem();

 private:
  std::vector<FolderItemPtr> items_;
  std::size_t current_ = 0;
};

}  // namespace platform
