/*
 * Wraps a QProgressBar with no text, running from 0 to the design's maximum and starting empty;
 * with both ends 0, Qt shows a busy indicator.
 */
#include "platform/controls/ProgressBar.h"

#include <QProgressBar>

namespace platform {

ProgressBar::ProgressBar(const ControlDesign& design, QWidget* parent)
    : Control(design, new QProgressBar(parent)), bar_(static_cast<QProgressBar*>(widget())) {
  bar_->setTextVisible(false);
  bar_->setRange(0, design.maximum);
  bar_->setValue(0);
}

void ProgressBar::SetMaximum(int maximum) { bar_->setMaximum(maximum); }

}  // namespace platform
