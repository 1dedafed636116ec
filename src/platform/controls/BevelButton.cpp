/*
 * Builds a focusless text-only tool button from a design; a click, whether by the user or Push,
 * runs the Action handler when one is set.
 */
#include "platform/controls/BevelButton.h"

#include <QToolButton>

#include "platform/controls/QtText.h"

namespace platform {

BevelButton::BevelButton(const ControlDesign& design, QWidget* parent)
    : Control(design, new QToolButton(parent)) {
  auto* button = static_cast<QToolButton*>(widget());
  button->setText(ToQt(design.text));
  button->setFont(DesignFont(design));
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // With the button as context, the connection ends when the button is destroyed.
  QObject::connect(button, &QToolButton::clicked, button, [this] {
    if (Action) Action();
  });
}

void BevelButton::Push() { static_cast<QToolButton*>(widget())->click(); }

}  // namespace platform
