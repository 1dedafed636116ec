/*
 * Holds a control's name and the optional widget that draws it. The constructor applies the
 * design's name, geometry and visibility to the widget. Each accessor tolerates a null widget, as
 * HTTPSocket passes.
 */
#include "platform/controls/Control.h"

#include <QWidget>

#include "platform/controls/QtText.h"

namespace platform {

Control::Control(const ControlDesign& design, QWidget* widget) : name_(design.name), widget_(widget) {
  if (!widget_) return;
  widget_->setObjectName(ToQt(design.name));
  widget_->setGeometry(design.left, design.top, design.width, design.height);
  widget_->setVisible(design.visible);
}

Control::~Control() = default;

// isHidden reflects the control's own flag, so a control stays visible here even while its window
// is hidden.
bool Control::Visible() const { return widget_ && !widget_->isHidden(); }

void Control::SetVisible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}

bool Control::Enabled() const { return widget_ && widget_->isEnabled(); }

void Control::SetEnabled(bool enabled) {
  if (widget_) widget_->setEnabled(enabled);
}

// The erase flag has no effect; update only schedules a repaint.
void Control::Refresh(bool) {
  if (widget_) widget_->update();
}

}  // namespace platform
