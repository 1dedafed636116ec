#pragma once
// A timer that raises its action once every period while enabled.
#include <functional>
#include <memory>

#include "platform/controls/Control.h"

class QTimer;

namespace platform {

class Timer : public Control {
 public:
  explicit Timer(const ControlDesign& design);
  ~Timer() override;

  bool Enabled() const override;
  void SetEnabled(bool enabled) override;

  std::function<void()> Action;

 private:
  std::unique_ptr<QTimer> timer_;
};

}  // namespace platform
