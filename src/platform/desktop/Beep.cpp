/*
 * Sounds the alert through a replaceable handler: one set by SetBeepHandler takes the place of
 * QApplication::beep until an empty handler is set.
 */
#include "platform/desktop/Beep.h"

#include <QApplication>

namespace platform {
namespace {

// A function-local static, built on first use.
std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void Beep() {
  if (Handler())
    Handler()();
  else
    QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler) { Handler() = std::move(handler); }

}  // namespace platform
