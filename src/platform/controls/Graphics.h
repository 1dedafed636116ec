#pragma once
// The drawing surface handed to paint events: a foreground colour, the surface's size and the system icons.
#include "platform/controls/Color.h"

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
  // The style's warning icon, at its message-box size, with its top-left corner at (x, y).
  void DrawCautionIcon(int x, int y);

 private:
  QPainter& painter_;
  int width_;
  int height_;
  Color foreColor_{};
};

}  // namespace platform
