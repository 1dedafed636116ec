/*
 * Builds a top-level window from a design: a frame widget holding an optional menu bar above a
 * content area. Each control is created on the content area, or on an earlier control named as its
 * parent. The frame sends close, mouse, key and show events back to the Window, and resizes of the
 * content area move controls by their locks. Every live window sits in a shared set that
 * ReleaseAll empties. Closing runs CloseEvent and then Discard, which deletes the object later
 * from the event loop, once no yield is in progress.
 */
#include "platform/controls/Window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <set>
#include <stdexcept>

#include "platform/controls/ControlFactory.h"
#include "platform/controls/MenuBar.h"
#include "platform/controls/MouseCursor.h"
#include "platform/controls/QtText.h"
#include "platform/desktop/Yield.h"

namespace platform {
namespace {

std::set<Window*>& LiveWindows() {
  // Windows add themselves when built and remove themselves when destroyed.
  static std::set<Window*> windows;
  return windows;
}

Qt::WindowFlags FlagsFor(const WindowDesign& design) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // A sheet gets the same dialog flag as a modal dialog.
  if (design.frame == platform::Frame::ModalDialog || design.frame == platform::Frame::Sheet)
    flags |= Qt::Dialog;
  if (design.closeButton) flags |= Qt::WindowCloseButtonHint;
  if (design.minimiseButton) flags |= Qt::WindowMinimizeButtonHint;
  if (design.maximiseButton) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The content area: controls sit on it at their designed places and follow their locks when it resizes.
class Content : public QWidget {
 public:
  Content(QSize designSize, std::function<void(int, int)> resized)
      : designSize_(designSize), resized_(resized) {}
  QSize sizeHint() const override { return designSize_; }

 protected:
  // The size passed is the content area's, which LayOutControls compares with the designed size.
  void resizeEvent(QResizeEvent*) override { resized_(width(), height()); }

 private:
  QSize designSize_;
  std::function<void(int, int)> resized_;
};

}  // namespace

// The top-level widget: routes the window's own events to the Window.
class Window::Frame : public QWidget {
 public:
  explicit Frame(Window& owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    owner_.HandleClose();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Points are mapped from the frame into the content area, so the menu bar's height is not part
    // of what the handlers see.
    const QPoint at = owner_.content_->mapFrom(this, event->position().toPoint());
    // A drag is tracked only when MouseDownEvent returns true; until then, moves reach no handler.
    owner_.dragging_ = owner_.MouseDownEvent && owner_.MouseDownEvent(at.x(), at.y());
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!owner_.dragging_ || !(event->buttons() & Qt::LeftButton) || !owner_.MouseDragEvent) return;
    const QPoint at = owner_.content_->mapFrom(this, event->position().toPoint());
    owner_.MouseDragEvent(at.x(), at.y());
  }
  // Any button release ends the drag.
  void mouseReleaseEvent(QMouseEvent*) override { owner_.dragging_ = false; }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Return presses the first visible, enabled default button among all descendants; with none,
      // the key goes on to the usual handling.
      for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisible() && button->isEnabled()) return button->click();
    }
    QWidget::keyPressEvent(event);
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // Menu items get their enabled state each time the window shows, not only when a menu opens.
    owner_.EnableMenuItems();
  }

 private:
  Window& owner_;
};

Window::Window(const WindowDesign& design, std::span<const ControlDesign> controls, MenuBar* menuBar)
    : design_(design), controlDesigns_(controls.begin(), controls.end()), menuBar_(menuBar) {
  // A raw pointer owned by the Window and deleted in its destructor.
  frame_ = new Frame(*this);
  auto* layout = new QVBoxLayout(frame_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The menu bar goes into the layout before the content area, so it sits above it.
  if (menuBar_) menuBar_->AttachTo(*this, layout);

  content_ = new Content(QSize(design.width, design.height), [this](int w, int h) { LayOutControls(w, h); });
  content_->setMinimumSize(design.minWidth, design.minHeight);
  content_->setMaximumSize(design.maxWidth, design.maxHeight);
  if (!design.resizable) {
    content_->setFixedSize(design.width, design.height);
    // Otherwise the frame alone could still be resized, around a content area that keeps its size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }
  layout->addWidget(content_);
  frame_->setWindowTitle(ToQt(design.title));
  frame_->setWindowFlags(FlagsFor(design));
  frame_->adjustSize();

  for (const ControlDesign& control : controlDesigns_) {
    // A control's parent must come earlier in the design list; otherwise ControlNamed throws
    // out_of_range.
    QWidget* parent = control.parent.empty() ? content_ : ControlNamed(control.parent).widget();
    controls_.push_back(CreateControl(control, parent));
  }
  LiveWindows().insert(this);
}

Window::~Window() {
  LiveWindows().erase(this);
  // Controls are cleared while the frame, and the widgets inside it, still exist.
  controls_.clear();
  // The shared bar is taken out of the frame before the frame is deleted, so the bar outlives this
  // window.
  if (menuBar_) menuBar_->Detach();
  delete std::exchange(frame_, nullptr);
}

void Window::Open() {
  // Controls' Open handlers run after the window shows, and the window's OpenEvent runs last.
  if (design_.visible) Show();
  for (auto& control : controls_)
    if (control->Open) control->Open();
  if (OpenEvent) OpenEvent();
}

void Window::Show() {
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
}

void Window::Hide() { frame_->hide(); }

void Window::Close() { frame_->close(); }

bool Window::Visible() const { return frame_->isVisible(); }

int Window::Left() const { return frame_->geometry().x(); }
int Window::Top() const { return frame_->geometry().y(); }

// Positions are those of the content's top-left on the screen; move() places the frame around it.
void Window::SetLeft(int left) { frame_->move(left - (frame_->geometry().x() - frame_->x()), frame_->y()); }
void Window::SetTop(int top) { frame_->move(frame_->x(), top - (frame_->geometry().y() - frame_->y())); }

// The content area's size, without the menu bar or the frame.
int Window::Width() const { return content_->width(); }
int Window::Height() const { return content_->height(); }

void Window::SetMouseCursor(std::shared_ptr<MouseCursor> cursor) {
  // The shared pointer is kept for as long as the frame uses the cursor; null restores the default
  // cursor.
  cursor_ = std::move(cursor);
  if (cursor_)
    frame_->setCursor(cursor_->cursor());
  else
    frame_->unsetCursor();
}

void Window::AddMenuHandler(std::string_view itemName, std::function<bool()> handler) {
  // Handlers are stored by name, and the bar's closure looks the name up at choice time, so a
  // later handler for the same name replaces the earlier one.
  menuHandlers_[std::string(itemName)] = std::move(handler);
  if (menuBar_)
    menuBar_->OnChosen(itemName, [this, name = std::string(itemName)] {
      if (auto found = menuHandlers_.find(name); found != menuHandlers_.end()) found->second();
    });
}

void Window::EnableMenuItems() {
  if (!menuBar_) return;
  // Auto-enable runs first, so EnableMenuItemsEvent has the last word.
  menuBar_->ApplyAutoEnable();
  if (EnableMenuItemsEvent) EnableMenuItemsEvent();
}

Control& Window::ControlNamed(std::string_view name) const {
  for (const auto& control : controls_)
    if (control->Name() == name) return *control;
  // A name that no control has throws instead of returning null.
  throw std::out_of_range("no control named " + std::string(name));
}

QWidget* Window::widget() const { return frame_; }

void Window::LayOutControls(int width, int height) {
  // Offsets from the designed content size; e.g. a 400x300 design resized to 500x300 gives dx 100.
  const int dx = width - design_.width;
  const int dy = height - design_.height;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const ControlDesign& d = controlDesigns_[i];
    QWidget* w = controls_[i]->widget();
    // Controls placed on another control, and those with no widget such as timers, keep their
    // geometry.
    if (!w || !d.parent.empty()) continue;
    int left = d.left, top = d.top, right = d.left + d.width, bottom = d.top + d.height;
    if (d.locks & LockRight) right += dx;
    // Locked right only, a control moves with the edge; locked left and right, it stretches. E.g.
    // left 10, width 50, dx 100: LockRight alone gives 110 to 160, and LockLeft plus LockRight
    // gives 10 to 160.
    if (!(d.locks & LockLeft) && (d.locks & LockRight)) left += dx;
    if (d.locks & LockBottom) bottom += dy;
    if (!(d.locks & LockTop) && (d.locks & LockBottom)) top += dy;
    w->setGeometry(left, top, right - left, bottom - top);
  }
}

void Window::HandleClose() {
  // Guards against re-entry, so a second close during the first runs CloseEvent only once.
  if (closing_) return;
  closing_ = true;
  if (CloseEvent) CloseEvent();
  Discard();
}

// The window is gone at once for its implicit instance; the object itself goes once control is back in the
// event loop, never inside a yield of a handler that may still be using it.
void Window::Discard() {
  // gone_ is cleared before it is called, so it runs at most once.
  if (gone_) std::exchange(gone_, nullptr)();
  for (auto& control : controls_) control->WindowClosed();
  frame_->hide();
  // Deletion waits for the event loop; with the frame as the timer's context, the call is dropped
  // if the frame is deleted first.
  QTimer::singleShot(0, frame_, [this] { Reap(); });
}

void Window::Reap() {
  // While a yield is in progress, the check repeats every millisecond, so a handler still on the
  // stack never sees the window deleted.
  if (!Yielding()) {
    delete this;
    return;
  }
  QTimer::singleShot(1, frame_, [this] { Reap(); });
}

void Window::ReleaseAll() {
  // Iterates over a copy, because each delete erases its window from the live set.
  const std::set<Window*> windows = LiveWindows();
  for (Window* window : windows) {
    if (window->gone_) std::exchange(window->gone_, nullptr)();
    // Windows are deleted at once here, with no wait for yields.
    delete window;
  }
}

}  // namespace platform
