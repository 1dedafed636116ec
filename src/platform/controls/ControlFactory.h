#pragma once
// Makes a control of the class that its design names.
#include <memory>

#include "platform/controls/Control.h"

namespace platform {

std::unique_ptr<Control> CreateControl(const ControlDesign& design, QWidget* parent);

}  // namespace platform
