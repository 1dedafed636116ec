/*
 * Builds a QMessageBox from the dialog's fields, shows only the buttons marked visible, and maps
 * the button pressed back to the MessageDialogButton it was made from.
 */
#include "platform/desktop/MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <map>

#include "platform/controls/QtText.h"
#include "platform/desktop/MessageExplanation.h"

namespace platform {
namespace {

QMessageBox::Icon IconFor(int code) {
  switch (code) {
    case 0:
      return QMessageBox::Information;
    case 1:
      return QMessageBox::Warning;
    case 2:
      return QMessageBox::Critical;
    case 3:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

MessageDialogButton* MessageDialog::ShowModal() {
  QMessageBox box(IconFor(Icon), ToQt(Title), ToQtLines(Message));
  box.setTextFormat(Qt::PlainText);
  // The explanation may come from the network: it is shown as it reads, never as markup, and at any length.
  MessageExplanation::AddTo(box, ToQtLines(Explanation));

  // Maps each shown Qt button to its model button; hidden buttons never enter it.
  std::map<QAbstractButton*, MessageDialogButton*> pressable;
  auto add = [&](MessageDialogButton& button, QMessageBox::ButtonRole role,
                 const char* name) -> QPushButton* {
    if (!button.Visible) return nullptr;
    QPushButton* shown = box.addButton(ToQt(button.Caption), role);
    shown->setObjectName(QLatin1String(name));
    pressable[shown] = &button;
    return shown;
  };
  QPushButton* action = add(ActionButton, QMessageBox::AcceptRole, "ActionButton");
  QPushButton* cancel = add(CancelButton, QMessageBox::RejectRole, "CancelButton");
  add(AlternateActionButton, QMessageBox::ActionRole, "AlternateActionButton");
  // Return picks the action button and Escape the cancel button, each only when it is shown.
  if (action) box.setDefaultButton(action);
  if (cancel) box.setEscapeButton(cancel);

  box.exec();
  // clickedButton() is null when the box closes without a button; that misses the map and answers
  // with the cancel button, even a hidden one.
  const auto pressed = pressable.find(box.clickedButton());
  return pressed != pressable.end() ? pressed->second : &CancelButton;
}

}  // namespace platform
