/*
 * Keeps a QCursor behind an opaque Data. The arrow is built once, on first use, and every call
 * returns that same shared instance.
 */
#include "platform/controls/MouseCursor.h"

#include "platform/controls/MouseCursorData.h"

namespace platform {

MouseCursor::MouseCursor(std::unique_ptr<Data> data) : data_(std::move(data)) {}
MouseCursor::~MouseCursor() = default;
const QCursor& MouseCursor::cursor() const { return data_->cursor; }

std::shared_ptr<MouseCursor> ArrowCursor() {
  static const auto arrow =
      std::make_shared<MouseCursor>(std::make_unique<MouseCursor::Data>(Qt::ArrowCursor));
  return arrow;
}

}  // namespace platform
