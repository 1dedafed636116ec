/*
 * Steps through a drop's items with an index that starts at the first item and never moves past
 * the last one.
 */
#include "platform/desktop/DragItem.h"

namespace platform {

DragItem::DragItem(std::vector<FolderItemPtr> items) : items_(std::move(items)) {}

bool DragItem::FolderItemAvailable() const { return FolderItem() != nullptr; }

// An empty list, or a null entry, gives null.
FolderItemPtr DragItem::FolderItem() const { return current_ < items_.size() ? items_[current_] : nullptr; }

bool DragItem::NextItem() {
  // At the last item the index stays put, so FolderItem keeps returning that item.
  if (current_ + 1 >= items_.size()) return false;
  ++current_;
  return true;
}

}  // namespace platform
