#pragma once
// A push button with a caption; a default push button is the one that the Return key presses.
#include <functional>

#include "platform/controls/Control.h"

namespace platform {

class PushButton : public Control {
 public:
  PushButton(const ControlDesign& design, QWidget* parent);

  void Push();

  std::function<void()> Action;
};

}  // namespace platform
