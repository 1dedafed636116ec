#pragma once
// The part that every control of a window shares: its name, visibility, state, and the widget that draws it.
#include <functional>
#include <string>

#include "platform/controls/Design.h"

class QWidget;

namespace platform {

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  bool Visible() const;
  void SetVisible(bool visible);
  // Whether the control takes input; a timer's own state is whether it runs.
  virtual bool Enabled() const;
  virtual void SetEnabled(bool enabled);
  void Refresh(bool eraseBackground = true);

  // The Qt widget behind the control; null for controls that are not drawn (Timer).
  QWidget* widget() const { return widget_; }

  // The window that holds the control has closed: anything still under way ends without an event.
  virtual void WindowClosed() {}

  // Raised once, when the window that holds the control opens.
  std::function<void()> Open;

 protected:
  Control(const ControlDesign& design, QWidget* widget);

 private:
  std::string name_;
  QWidget* widget_;
};

}  // namespace platform
