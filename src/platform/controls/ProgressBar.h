#pragma once
// A progress bar; a maximum of 0 makes it indeterminate: it shows work under way, not how much is done.
#include "platform/controls/Control.h"

class QProgressBar;

namespace platform {

class ProgressBar : public Control {
 public:
  ProgressBar(const ControlDesign& design, QWidget* parent);

  void SetMaximum(int maximum);

 private:
  QProgressBar* bar_;
};

}  // namespace platform
