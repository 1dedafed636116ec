/*
 * Maps a design's control class to its concrete control. Classes that draw get the parent widget;
 * Timer and HTTPSocket are built from the design alone. A canvas's backdrop is fetched through the
 * design's function pointer right after creation. A class value outside the enumeration throws
 * with the design's name.
 */
#include "platform/controls/ControlFactory.h"

#include <stdexcept>

#include "platform/controls/BevelButton.h"
#include "platform/controls/Canvas.h"
#include "platform/controls/ChasingArrows.h"
#include "platform/controls/EditField.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/StaticText.h"
#include "platform/controls/Timer.h"
#include "platform/net/HTTPSocket.h"

namespace platform {

std::unique_ptr<Control> CreateControl(const ControlDesign& design, QWidget* parent) {
  switch (design.cls) {
    case ControlClass::StaticText:
      return std::make_unique<StaticText>(design, parent);
    case ControlClass::BevelButton:
      return std::make_unique<BevelButton>(design, parent);
    case ControlClass::PushButton:
      return std::make_unique<PushButton>(design, parent);
    case ControlClass::Canvas: {
      auto canvas = std::make_unique<Canvas>(design, parent);
      // The backdrop function runs once per canvas created, and only when it is set.
      if (design.backdrop) canvas->SetBackdrop(design.backdrop());
      return canvas;
    }
    case ControlClass::ChasingArrows:
      return std::make_unique<ChasingArrows>(design, parent);
    case ControlClass::Timer:
      return std::make_unique<Timer>(design);
    case ControlClass::Listbox:
      return std::make_unique<Listbox>(design, parent);
    case ControlClass::EditField:
      return std::make_unique<EditField>(design, parent);
    case ControlClass::ProgressBar:
      return std::make_unique<ProgressBar>(design, parent);
    case ControlClass::HTTPSocket:
      return std::make_unique<HTTPSocket>(design);
  }
  // Reached only for a class value matching no enumerator, since every named case returns.
  throw std::invalid_argument("no such control class for " + std::string(design.name));
}

}  // namespace platform
