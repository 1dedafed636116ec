#pragma once
// While it lives, what the user does to the application's windows other than the one it spares is dropped,
// as a modal window would have it dropped; Ctrl+Q still quits. Unlike a modal window, the spared one need not
// be shown, nor take the focus when it is.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

class InputHold : public QObject {
 public:
  explicit InputHold(QWidget* spared);
  ~InputHold() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Spared(QObject* watched) const;
  QPointer<QWidget> spared_;
};

}  // namespace platform
