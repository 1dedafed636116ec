/*
 * Filters the events of every object in the application while it lives, and drops the user's input
 * to windows other than the spared one; the constructor installs the filter and the destructor
 * removes it.
 */
#include "platform/desktop/InputHold.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "platform/desktop/Application.h"

namespace platform {

InputHold::InputHold(QWidget* spared) : spared_(spared) {
  QCoreApplication::instance()->installEventFilter(this);
}
InputHold::~InputHold() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputHold::Spared(QObject* watched) const {
  // The QPointer turns null once the spared widget is destroyed, and from then on no window is
  // spared; any widget inside the spared window counts.
  if (!spared_) return false;
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == spared_;
  if (auto* window = qobject_cast<QWindow*>(watched)) return window == spared_->windowHandle();
  return false;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A shortcut goes to its menu item unless the focus takes the key for itself, as it does here.
    case QEvent::ShortcutOverride:
      if (static_cast<QKeyEvent*>(event)->keyCombination() ==
          QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        // Ctrl+Q quits from every window, the spared one included, before any other check.
        Quit(0);
        event->accept();
        return true;
      }
      if (Spared(watched)) return false;
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Close:
      // The program's own calls still go through.
      return event->spontaneous() && !Spared(watched);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // Drags are dropped whether or not the window system sent them.
      return !Spared(watched);
    default:
      return false;
  }
}

}  // namespace platform
