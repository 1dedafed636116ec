#pragma once
// A drawing area: an optional backdrop picture, paint and mouse-press events.
#include <functional>
#include <memory>

#include "platform/controls/Control.h"

namespace platform {

class Graphics;
class Picture;

class Canvas : public Control {
 public:
  Canvas(const ControlDesign& design, QWidget* parent);

  std::shared_ptr<Picture> Backdrop() const { return backdrop_; }
  void SetBackdrop(std::shared_ptr<Picture> picture);

  std::function<void(Graphics&)> Paint;
  std::function<bool(int x, int y)> MouseDown;

 private:
  std::shared_ptr<Picture> backdrop_;
};

}  // namespace platform
