#include "platform/controls/QtText.h"

#include <QApplication>

namespace platform {

QFont DesignFont(const ControlDesign& design) {
  QFont font = QApplication::font();
  // Pixel size, not point size, so the screen's dpi cannot enlarge the text; e.g. a textSize of 12
  // is drawn 12 pixels tall.
  font.setPixelSize(design.textSize);
  font.setBold(design.bold);
  font.setUnderline(design.underline);
  return font;
}

Qt::Alignment ToQt(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return Qt::AlignHCenter;
    case TextAlign::Right:
      return Qt::AlignRight;
    case TextAlign::Left:
      break;
  }
  // Left, and any value outside the enum, both align left.
  return Qt::AlignLeft;
}

}  // namespace platform
