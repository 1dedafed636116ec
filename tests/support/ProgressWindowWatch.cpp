/*
 * The progress window is recognised by its object name alone. The static helpers look it up among
 * the top-level widgets. The event filter stays on the application for the watch's lifetime, sees
 * every object's events, and records showings and the first paint of objects with that name.
 */
#include "support/ProgressWindowWatch.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
const QString kName = QStringLiteral("ProgressWindow");
}

ProgressWindowWatch::ProgressWindowWatch() { qApp->installEventFilter(this); }
ProgressWindowWatch::~ProgressWindowWatch() { qApp->removeEventFilter(this); }

QDialog* ProgressWindowWatch::Find() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == kName) return qobject_cast<QDialog*>(widget);
  return nullptr;
}

QString ProgressWindowWatch::Label(QDialog* window) { return window->findChild<QLabel*>()->text(); }
QPushButton* ProgressWindowWatch::CancelButton(QDialog* window) { return window->findChild<QPushButton*>(); }

bool PressCtrlQ(QWidget* window) {
  window->activateWindow();
  // qWaitFor gives up after its default timeout, and the key goes to the window's handle either
  // way.
  const bool active = QTest::qWaitFor([window] { return window->isActiveWindow(); });
  QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
  return active;
}

void ProgressWindowWatch::ClickCancel() {
  QPushButton* cancel = CancelButton(Find());
  QTest::mouseClick(cancel, Qt::LeftButton);
}

bool ProgressWindowWatch::eventFilter(QObject* watched, QEvent* event) {
  // The filter always returns false, so every event goes on unchanged. The widget check guards the
  // cast below.
  if (watched->objectName() != kName || !watched->isWidgetType()) return false;
  const double opacity = static_cast<QWidget*>(watched)->windowOpacity();
  if (event->type() == QEvent::Show) {
    ++shows;
    shown.insert(watched);
    opacityAtShow = opacity;
  } else if (event->type() == QEvent::Paint && opacityAtFirstPaint < 0) {
    opacityAtFirstPaint = opacity;
  }
  return false;
}
