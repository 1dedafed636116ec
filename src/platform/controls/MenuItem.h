#pragma once
// A menu or a menu item, by name; an item whose text is "-" is a separator.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace platform {

class MenuItem {
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Stored as "Cmd+Q"; Cmd is the platform's command modifier.
  const std::string& KeyboardShortcut() const { return shortcut_; }
  void SetKeyboardShortcut(std::string shortcut);
  bool AutoEnable() const { return autoEnable_; }
  void SetAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }
  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Makes this item a menu, if it is not one yet, and adds the item as its last entry.
  void Append(std::unique_ptr<MenuItem> item);
  std::size_t Count() const { return children_.size(); }
  MenuItem& Item(std::size_t index) const { return *children_.at(index); }
  // The item of that name within this menu and its submenus, or null.
  MenuItem* Lookup(std::string_view name);
  bool IsMenu() const { return menu_ != nullptr; }

  // What choosing the item does; the bar sets it for items that a window binds.
  std::function<void()> chosen;
  virtual void Choose();

  QAction* action() const;
  QMenu* menu();

 private:
  std::string name_, text_, shortcut_;
  bool autoEnable_ = false;
  std::unique_ptr<QAction> action_;
  std::unique_ptr<QMenu> menu_;
  std::vector<std::unique_ptr<MenuItem>> children_;
};

// The item that quits the application.
class QuitMenuItem : public MenuItem {
 public:
  void Choose() override;
};

// An item that belongs to the application menu wherever it is appended.
class AppleMenuItem : public MenuItem {};

}  // namespace platform
