#pragma once
// The busy indicator: a ring of arrows that turns one step each time it is refreshed.
#include "platform/controls/Control.h"

namespace platform {

class ChasingArrows : public Control {
 public:
  ChasingArrows(const ControlDesign& design, QWidget* parent);

  // The step shown; it advances by one on every refresh.
  int Phase() const;
};

}  // namespace platform
