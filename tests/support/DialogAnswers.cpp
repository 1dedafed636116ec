#include "support/DialogAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>

DialogAnswers::DialogAnswers() {
  QObject::connect(&poll_, &QTimer::timeout, this, [this] {
    if (QWidget* dialog = QApplication::activeModalWidget()) Answer(dialog);
  });
  poll_.start(5);
}

void DialogAnswers::Answer(QWidget* dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    seen << "message: " + box->text();
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
  } else if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
    seen << "folder";
    if (folder.isEmpty()) return chooser->reject();
    chooser->findChild<QLineEdit*>("fileNameEdit")->setText(folder);
    QMetaObject::invokeMethod(chooser, "accept");
  } else if (auto* progress = qobject_cast<QProgressDialog*>(dialog);
             progress && !progress->property("seen").toBool()) {
    progress->setProperty("seen", true);
    seen << "progress: " + progress->labelText();
    if (duringProgress) std::exchange(duringProgress, nullptr)();
    if (cancelProgress) progress->cancel();
  }
}

QStringList DialogAnswers::Messages() const {
  QStringList messages;
  for (const QString& entry : seen)
    if (entry.startsWith("message: ")) messages << entry.mid(9);
  return messages;
}

int DialogAnswers::FolderQuestions() const { return int(seen.count("folder")); }
