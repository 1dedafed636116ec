/*
 * Keeps a window's menus under a root MenuItem that owns them, and a Qt menu bar that shows them.
 * Just before each appended menu opens, it runs the attached window's enable pass, which applies
 * auto-enable and then the window's own handler. Names are resolved through the root's Lookup.
 * Detach takes the Qt bar back out of the window's widgets.
 */
#include "platform/controls/MenuBar.h"

#include <QBoxLayout>
#include <QMenu>
#include <QMenuBar>

#include "platform/controls/Window.h"

namespace platform {
namespace {

// Depth first: menus keep their own enabled state, and only leaf items take their AutoEnable
// value.
void AutoEnable(MenuItem& item) {
  for (std::size_t i = 0; i < item.Count(); ++i) {
    MenuItem& child = item.Item(i);
    if (child.IsMenu())
      AutoEnable(child);
    else
      child.SetEnabled(child.AutoEnable());
  }
}

}  // namespace

MenuBar::MenuBar() : root_(std::make_unique<MenuItem>()), bar_(std::make_unique<QMenuBar>()) {}

MenuBar::~MenuBar() { Detach(); }

void MenuBar::Append(std::unique_ptr<MenuItem> menu) {
  QMenu* qmenu = menu->menu();
  bar_->addMenu(qmenu);
  // The bar's own enable pass runs whenever one of its menus is about to open.
  QObject::connect(qmenu, &QMenu::aboutToShow, bar_.get(), [this] {
    // With no window attached, opening a menu changes nothing.
    if (window_) window_->EnableMenuItems();
  });
  root_->Append(std::move(menu));
}

MenuItem* MenuBar::Child(std::string_view name) const {
  for (std::size_t i = 0; i < root_->Count(); ++i)
    if (root_->Item(i).Name() == name) return &root_->Item(i);
  return nullptr;
}

MenuItem* MenuBar::Lookup(std::string_view name) const { return root_->Lookup(name); }

void MenuBar::AttachTo(Window& window, QBoxLayout* layout) {
  window_ = &window;
  layout->setMenuBar(bar_.get());
}

void MenuBar::Detach() {
  window_ = nullptr;
  // The bar is owned here, so it is taken out of the window's widget tree before that tree is
  // deleted.
  if (bar_) bar_->setParent(nullptr);
}

void MenuBar::OnChosen(std::string_view itemName, std::function<void()> handler) {
  // An unknown name is ignored; a second handler for the same name replaces the first.
  if (MenuItem* item = Lookup(itemName)) item->chosen = std::move(handler);
}

void MenuBar::ApplyAutoEnable() { AutoEnable(*root_); }

}  // namespace platform
