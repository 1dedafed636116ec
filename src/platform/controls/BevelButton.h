#pragma once
// A flat button with a caption that runs an action when pressed and never takes the keyboard focus.
#include <functional>

#include "platform/controls/Control.h"

class QToolButton;

namespace platform {

class BevelButton : public Control {
 public:
  BevelButton(const ControlDesign& design, QWidget* parent);

  // Presses the button as a click would.
  void Push();

  std::function<void()> Action;
};

}  // namespace platform
