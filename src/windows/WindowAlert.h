#pragma once
// The missing-file alert: the caution icon, a message naming the file, and "Abort", which hides the alert.
#include "platform/controls/Window.h"

namespace platform {
class Graphics;
}

class WindowAlert : public platform::Window {
 public:
  WindowAlert();

  // The one alert, created (and opened) on first use.
  static WindowAlert& Instance();

  void PushButton1_Action();
  void Canvas1_Paint(platform::Graphics& g);
};
