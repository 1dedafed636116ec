#pragma once
// Stands in for the user at every modal dialog while it lives: message boxes are read and dismissed, the
// folder chooser gets the folder set here (or is cancelled), and the progress dialog can run a step of the
// test's own or be cancelled. What was seen is kept in order.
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
  // Runs once, when a progress dialog first shows.
  std::function<void()> duringProgress;
  bool cancelProgress = false;

  // "message: TEXT", "folder", "progress: LABEL" in the order the dialogs came up.
  QStringList seen;
  QStringList Messages() const;
  int FolderQuestions() const;

 private:
  void Answer(QWidget* dialog);
  QTimer poll_;
};
