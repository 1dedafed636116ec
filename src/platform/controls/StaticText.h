#pragma once
// A label: text in one font and colour, with the mouse events a link needs.
#include <functional>
#include <string>

#include "platform/controls/Control.h"

class QLabel;

namespace platform {

class StaticText : public Control {
 public:
  StaticText(const ControlDesign& design, QWidget* parent);

  std::string Text() const;
  void SetText(const std::string& text);
  Color TextColor() const;
  void SetTextColor(Color color);

  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;
  std::function<bool(int x, int y)> MouseDown;

 private:
  QLabel* label_;
  std::string text_;
  Color color_;
};

}  // namespace platform
