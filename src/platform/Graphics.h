#pragma once
// The drawing surface handed to paint events: a foreground colour and the surface's size.
#include "platform/Color.h"

class QPainter;

namespace platform {

class Graphics {
 public:
  Graphics(QPainter& painter, int width, int height);

  Color ForeColor() const { return foreColor_; }
  void SetForeColor(Color color) { foreColor_ = color; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void FillRect(int x, int y, int width, int height);

 private:
  QPainter& painter_;
  int width_;
  int height_;
  Color foreColor_{};
};

}  // namespace platform
