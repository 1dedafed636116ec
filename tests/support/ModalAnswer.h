#pragma once
// Answers the next modal dialog the way a user would: once one is up, the given action runs on it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class Dialog = QWidget>
void AnswerNextModal(std::function<void(Dialog*)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    answer(dialog);
  });
  poll->start(10);
}
