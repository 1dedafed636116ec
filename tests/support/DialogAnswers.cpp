/*
 * A timer every 5 ms looks for the active modal widget or, when there is none, a visible progress
 * window, and answers it by its kind. Every answer is logged to `seen`, and Messages and
 * FolderQuestions are read from that log.
 */
#include "support/DialogAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "support/ProgressWindowWatch.h"

DialogAnswers::DialogAnswers() {
  QObject::connect(&poll_, &QTimer::timeout, this, [this] {
    if (QWidget* dialog = QApplication::activeModalWidget())
      Answer(dialog);
    else if (QDialog* progress = ProgressWindowWatch::Find(); progress && progress->isVisible())
      Answer(progress);
  });
  poll_.start(5);
}

void DialogAnswers::Answer(QWidget* dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    seen << "message: " + box->text();
    // Ok is clicked when the box has one; otherwise the box is rejected.
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
  } else if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
    seen << "folder";
    if (folder.isEmpty()) return chooser->reject();
    // The folder is typed into the chooser's file-name field, found by its object name, and the
    // dialog is then accepted.
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText(folder);
    QMetaObject::invokeMethod(chooser, "accept");
  } else if (dialog == ProgressWindowWatch::Find() && !dialog->property("seen").toBool()) {
    dialog->setProperty("seen", true);
    seen << "progress: " + ProgressWindowWatch::Label(ProgressWindowWatch::Find());
    // The step is cleared before it runs, so it runs at most once even if it spins the event loop
    // and the timer fires again.
    if (duringProgress) std::exchange(duringProgress, nullptr)();
  }
}

QStringList DialogAnswers::Messages() const {
  QStringList messages;
  for (const QString& entry : seen)
    if (entry.startsWith("message: ")) messages << entry.mid(9);
  return messages;
}

int DialogAnswers::FolderQuestions() const { return int(seen.count("folder")); }
