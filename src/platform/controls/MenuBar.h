#pragma once
// A window's menu bar: its menus, left to right in the order they were appended.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/controls/MenuItem.h"

class QBoxLayout;
class QMenuBar;

namespace platform {

class Window;

class MenuBar {
 public:
  MenuBar();
  virtual ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  void Append(std::unique_ptr<MenuItem> menu);
  // The menu of that name on the bar, or null.
  MenuItem* Child(std::string_view name) const;
  // The item of that name anywhere in the bar, or null.
  MenuItem* Lookup(std::string_view name) const;
  std::size_t Count() const { return root_->Count(); }
  MenuItem& Item(std::size_t index) const { return root_->Item(index); }

  // Shows the bar in a window; a bar shows in one window at a time.
  void AttachTo(Window& window, QBoxLayout* layout);
  void Detach();
  void OnChosen(std::string_view itemName, std::function<void()> handler);
  // Every item that is not a menu takes its auto-enable state.
  void ApplyAutoEnable();

  QMenuBar* widget() const { return bar_.get(); }

 private:
  std::unique_ptr<MenuItem> root_;
  std::unique_ptr<QMenuBar> bar_;
  Window* window_ = nullptr;
};

}  // namespace platform
