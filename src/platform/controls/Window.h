#pragma once
// A window made from its design: its own values and a table of controls, reached by name.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/Control.h"
#include "platform/controls/Design.h"

class QWidget;

namespace platform {

class MenuBar;
class MouseCursor;

class Window {
 public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  void Hide();
  // Closes the window as its close box does: the close event runs, then the window is gone.
  void Close();
  bool Visible() const;

  int Left() const;
  void SetLeft(int left);
  int Top() const;
  void SetTop(int top);
  int Width() const;
  int Height() const;

  MenuBar* GetMenuBar() const { return menuBar_; }
  void SetMouseCursor(std::shared_ptr<MouseCursor> cursor);

  // Binds a menu item, by its name, to a handler that runs while this window exists.
  void AddMenuHandler(std::string_view itemName, std::function<bool()> handler);

  template <class C>
  C& Get(std::string_view name) const {
    return dynamic_cast<C&>(ControlNamed(name));
  }
  Control& ControlNamed(std::string_view name) const;

  QWidget* widget() const;

  // Raised once the window has opened, after its controls' open events.
  std::function<void()> OpenEvent;
  std::function<bool(int x, int y)> MouseDownEvent;
  std::function<void(int x, int y)> MouseDragEvent;
  std::function<void()> CloseEvent;
  std::function<void()> EnableMenuItemsEvent;

  // Runs the enable pass: every item takes its auto-enable state, then the window's handler has its say.
  void EnableMenuItems();

  // Deletes every window that still exists; the end of the run calls it.
  static void ReleaseAll();

 protected:
  // Sets the menu bar, applies the window's design values, then creates the controls in table order.
  Window(const WindowDesign& design, std::span<const ControlDesign> controls, MenuBar* menuBar = nullptr);

 private:
  class Frame;
  friend class Frame;
  template <class W>
  friend class ImplicitInstance;

  // Opens the window after its class has bound its events: shows it when its design says visible and raises
  // the controls' open events, then the window's.
  void Open();
  void OnGone(std::function<void()> gone) { gone_ = std::move(gone); }
  void HandleClose();
  void LayOutControls(int width, int height);
  void Discard();
  void Reap();

  WindowDesign design_;
  std::vector<ControlDesign> controlDesigns_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::string, std::function<bool()>, std::less<>> menuHandlers_;
  MenuBar* menuBar_;
  Frame* frame_;
  QWidget* content_;
  std::shared_ptr<MouseCursor> cursor_;
  std::function<void()> gone_;
  bool dragging_ = false;
  bool closing_ = false;
};

}  // namespace platform
