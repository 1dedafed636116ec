/*
 * Drives Action from a QTimer whose interval is the design's period in milliseconds; mode 1 fires
 * once per start, and any other mode repeats.
 */
#include "platform/controls/Timer.h"

#include <QTimer>

namespace platform {

Timer::Timer(const ControlDesign& design) : Control(design, nullptr), timer_(std::make_unique<QTimer>()) {
  timer_->setInterval(design.period);
  timer_->setSingleShot(design.mode == 1);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (Action) Action();
  });
}

Timer::~Timer() = default;

bool Timer::Enabled() const { return timer_->isActive(); }

void Timer::SetEnabled(bool enabled) {
  // Enabling a running timer does not restart it, so the period already under way is kept.
  if (enabled && !timer_->isActive()) timer_->start();
  if (!enabled) timer_->stop();
}

}  // namespace platform
