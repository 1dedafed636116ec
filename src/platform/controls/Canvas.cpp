/*
 * Draws a canvas through a private widget that calls back into its owning Canvas. On each paint
 * the backdrop goes down first, then the Paint handler draws over it. Mouse presses go to
 * MouseDown.
 */
#include "platform/controls/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/controls/Graphics.h"
#include "platform/controls/PictureData.h"

namespace platform {
namespace {

class CanvasWidget : public QWidget {
 public:
  CanvasWidget(Canvas& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The backdrop is drawn at the origin at its own size and is not scaled to the widget.
    if (auto backdrop = owner_.Backdrop()) painter.drawPixmap(0, 0, backdrop->data().pixmap);
    if (owner_.Paint) {
      // The Graphics surface gets the widget's current size, so Paint sees the size after any
      // resize.
      Graphics graphics(painter, width(), height());
      owner_.Paint(graphics);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The press belongs to the canvas whatever its handler answers; it never reaches the window behind.
    const QPoint at = event->position().toPoint();
    if (owner_.MouseDown) owner_.MouseDown(at.x(), at.y());
    event->accept();
  }

 private:
  Canvas& owner_;
};

}  // namespace

Canvas::Canvas(const ControlDesign& design, QWidget* parent)
    : Control(design, new CanvasWidget(*this, parent)) {}

void Canvas::SetBackdrop(std::shared_ptr<Picture> picture) {
  backdrop_ = std::move(picture);
  // Only schedules a repaint; the new backdrop shows on the next paint event.
  widget()->update();
}

}  // namespace platform
