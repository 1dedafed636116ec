#pragma once
// Gives a window class its one instance: created on first use, found again while it exists, gone once the
// window has closed.
#include "platform/controls/Window.h"

namespace platform {

template <class W>
class ImplicitInstance {
 public:
  static W& Get() {
    if (!instance_) {
      instance_ = new W();
      instance_->OnGone([] { instance_ = nullptr; });
      instance_->Open();
    }
    return *instance_;
  }
  // The instance while one exists, without creating one.
  static W* Existing() { return instance_; }

 private:
  static inline W* instance_ = nullptr;
};

}  // namespace platform
