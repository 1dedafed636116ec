/*
 * Wraps a borrowed QPainter for paint handlers. Fills use the current foreground colour, and
 * DrawCautionIcon draws the style's warning icon at message-box size.
 */
#include "platform/controls/Graphics.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include "platform/controls/QtText.h"

namespace platform {

Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {}

void Graphics::FillRect(int x, int y, int width, int height) {
  painter_.fillRect(x, y, width, height, ToQt(foreColor_));
}

void Graphics::DrawCautionIcon(int x, int y) {
  QStyle* style = QApplication::style();
  const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
  // Passing the device pixel ratio yields a pixmap sharp on high-density screens while keeping the
  // icon's size.
  const qreal ratio = painter_.device()->devicePixelRatioF();
  painter_.drawPixmap(x, y,
                      style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(size, size), ratio));
}

}  // namespace platform
