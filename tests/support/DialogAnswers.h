#pragma once
// Stands in for the user at every modal dialog while it lives: message boxes are read and dismissed, the
// folder chooser gets the folder set here (or is cancelled), and the run's progress window, once shown, can
// run a step of the test's own. What was seen is kept in order.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

class DialogAnswers : public QObject {
 public:
  DialogAnswers();

  // The folder the chooser answers with; empty cancels it.
  QString folder;
  // Runs once, when the progress window first shows.
  std::function<void()> duringProgress;

  // "message: TEXT", "folder", "progress: LABEL" in the order the dialogs came up; the progress window with
  // the label it first showed.
  QStringList seen;
  QStringList Messages() const;
  int FolderQuestions() const;

 private:
  void Answer(QWidget* dialog);
  QTimer poll_;
};
