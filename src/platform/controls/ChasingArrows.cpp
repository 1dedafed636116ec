/*
 * Draws a busy indicator as twelve ticks around a circle. The phase advances inside paintEvent, so
 * every repaint moves it one step, whatever caused the repaint. Phase reads the counter back from
 * the widget.
 */
#include "platform/controls/ChasingArrows.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace platform {
namespace {

constexpr int kSteps = 12;

class ArrowsWidget : public QWidget {
 public:
  using QWidget::QWidget;
  int phase = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    // The phase wraps from 11 back to 0.
    phase = (phase + 1) % kSteps;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The 2-pixel inset keeps the round pen caps inside the widget.
    const double radius = std::min(width(), height()) / 2.0 - 2.0;
    // Twelve ticks; the one at the current step is darkest and the trail fades behind it.
    for (int i = 0; i < kSteps; ++i) {
      // Age counts the steps since tick i was current. With phase 3, tick 1 has age 2 and tick 4
      // has age (3 - 4 + 12) % 12 = 11.
      const int age = (phase - i + kSteps) % kSteps;
      // Angle 0 points up, and because y grows downward the ticks run clockwise.
      const double angle = i * 2.0 * M_PI / kSteps;
      const QPointF direction(std::sin(angle), -std::cos(angle));
      QColor colour = palette().color(QPalette::WindowText);
      // Alpha falls from 1.0 at age 0 to 1/12 at age 11.
      colour.setAlphaF(1.0 - age / double(kSteps));
      painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(centre + direction * radius * 0.45, centre + direction * radius);
    }
  }
};

}  // namespace

ChasingArrows::ChasingArrows(const ControlDesign& design, QWidget* parent)
    : Control(design, new ArrowsWidget(parent)) {}

int ChasingArrows::Phase() const { return static_cast<ArrowsWidget*>(widget())->phase; }

}  // namespace platform
