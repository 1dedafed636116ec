/*
 * Wraps each item in a QAction whose trigger calls the virtual Choose. The first time a child is
 * appended, or menu() is called, the item becomes a QMenu. From then on the menu's own action
 * stands for the item, both for enabling and in its parent. Items own their children, which Lookup
 * searches depth first.
 */
#include "platform/controls/MenuItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "platform/controls/QtText.h"
#include "platform/desktop/Application.h"

namespace platform {

MenuItem::MenuItem() : action_(std::make_unique<QAction>()) {
  // Choose is virtual, so a subclass such as the quit item replaces what triggering does.
  QObject::connect(action_.get(), &QAction::triggered, [this] { Choose(); });
}

MenuItem::~MenuItem() = default;

void MenuItem::SetText(std::string text) {
  text_ = std::move(text);
  // A separator carries no text of its own, or some styles print the "-" on the line.
  const bool separator = text_ == "-";
  action_->setText(separator ? QString() : ToQt(text_));
  action_->setSeparator(separator);
  // A menu made before the text was set has its title kept in step here.
  if (menu_) menu_->setTitle(ToQt(text_));
}

void MenuItem::SetKeyboardShortcut(std::string shortcut) {
  shortcut_ = std::move(shortcut);
  QString portable = ToQt(shortcut_);
  // Qt's portable form names the command modifier Ctrl and maps it to the platform's command key;
  // e.g. "Cmd+Q" becomes "Ctrl+Q".
  portable.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
  action_->setShortcut(QKeySequence(portable, QKeySequence::PortableText));
}

// Goes through action(), so for a menu this reads the menu's action, not the item's own.
bool MenuItem::Enabled() const { return action()->isEnabled(); }

void MenuItem::SetEnabled(bool enabled) { action()->setEnabled(enabled); }

void MenuItem::Append(std::unique_ptr<MenuItem> item) {
  // Calling menu() is what turns this item into a menu.
  QMenu* own = menu();
  // A child is added as a submenu only if it is already a menu at this point.
  if (item->IsMenu())
    own->addMenu(item->menu());
  else
    own->addAction(item->action());
  children_.push_back(std::move(item));
}

MenuItem* MenuItem::Lookup(std::string_view name) {
  for (auto& child : children_) {
    if (child->Name() == name) return child.get();
    // A child's whole subtree is searched before the next child, so among duplicate names the
    // first one found that way wins.
    if (MenuItem* found = child->Lookup(name)) return found;
  }
  return nullptr;
}

void MenuItem::Choose() {
  if (chosen) chosen();
}

QAction* MenuItem::action() const { return menu_ ? menu_->menuAction() : action_.get(); }

QMenu* MenuItem::menu() {
  if (!menu_) {
    menu_ = std::make_unique<QMenu>(ToQt(text_));
    // The object name is the item's name as it stands when the menu is created.
    menu_->setObjectName(ToQt(name_));
  }
  return menu_.get();
}

// Quits with status 0, and runs no chosen handler.
void QuitMenuItem::Choose() { Quit(0); }

}  // namespace platform
