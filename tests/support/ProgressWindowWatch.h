#pragma once
// Finds the run's progress window and, while the watch lives, counts its showings and keeps every
// window object that was shown, with its opacity when shown and when first drawn: an event filter on the
// application sees it all, nothing is polled or timed.
#include <QObject>
#include <QSet>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// Presses Ctrl+Q in the window once it is the active one, where a user's quit lands; the key goes in even
// when it never became active, so that a failing test still ends. Whether it became active.
bool PressCtrlQ(QWidget* window);

class ProgressWindowWatch : public QObject {
 public:
  ProgressWindowWatch();
  ~ProgressWindowWatch() override;

  // The live progress window, shown or not; null when no run has one.
  static QDialog* Find();
  static QString Label(QDialog* window);
  static QPushButton* CancelButton(QDialog* window);
  // Presses the shown window's Cancel button as a user would, with the mouse.
  static void ClickCancel();

  int shows = 0;
  QSet<const QObject*> shown;  // the window objects that were shown
  double opacityAtShow = -1;
  double opacityAtFirstPaint = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
