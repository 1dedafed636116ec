/*
 * Wraps a borrowed QPainter with a surface size and a foreground colour that fills are painted in.
 */
#include "platform/Graphics.h"

#include <QPainter>

#include "platform/QtText.h"

namespace platform {

Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {}

void Graphics::FillRect(int x, int y, int width, int height) {
  painter_.fillRect(x, y, width, height, ToQt(foreColor_));
}

}  // namespace platform
