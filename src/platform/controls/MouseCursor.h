#pragma once
// A mouse cursor: the platform's arrow, or one from the application's resources.
#include <memory>

class QCursor;

namespace platform {

class MouseCursor {
 public:
  struct Data;
  explicit MouseCursor(std::unique_ptr<Data> data);
  ~MouseCursor();
  const QCursor& cursor() const;

 private:
  std::unique_ptr<Data> data_;
};

// The platform's standard arrow cursor.
std::shared_ptr<MouseCursor> ArrowCursor();

}  // namespace platform
