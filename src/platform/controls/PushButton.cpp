/*
 * Builds a QPushButton from the design and passes each click, from the user or from Push, on to
 * Action.
 */
#include "platform/controls/PushButton.h"

#include <QPushButton>

#include "platform/controls/QtText.h"

namespace platform {

PushButton::PushButton(const ControlDesign& design, QWidget* parent)
    : Control(design, new QPushButton(parent)) {
  auto* button = static_cast<QPushButton*>(widget());
  button->setText(ToQt(design.text));
  button->setFont(DesignFont(design));
  button->setDefault(design.isDefault);
  // Stops whichever button has focus from also taking Return; only the designed default button
  // answers it, through the window's key handling.
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (Action) Action();
  });
}

void PushButton::Push() { static_cast<QPushButton*>(widget())->click(); }

}  // namespace platform
