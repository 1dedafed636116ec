/*
 * Shows a design's text in a QLabel subclass that passes pointer entry, exit and presses on to the
 * StaticText's handlers. The text is kept in the program's form, with carriage returns, and
 * converted to line feeds for the label. The colour reaches the label through its palette.
 * Multiline labels paint their own wrapped text, so long words break.
 */
#include "platform/controls/StaticText.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include "platform/controls/QtText.h"

namespace platform {
namespace {

// A label that reports the pointer's entry, exit and presses to its control.
class LabelWidget : public QLabel {
 public:
  LabelWidget(StaticText& owner, QWidget* parent) : QLabel(parent), owner_(owner) {}

 protected:
  void enterEvent(QEnterEvent* event) override {
    // The handler runs before the label's own handling.
    if (owner_.MouseEnter) owner_.MouseEnter();
    QLabel::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    if (owner_.MouseExit) owner_.MouseExit();
    QLabel::leaveEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // With a handler, QLabel's own press handling is skipped; coordinates are relative to the
    // label.
    if (!owner_.MouseDown) return QLabel::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (owner_.MouseDown(at.x(), at.y())) event->accept();
  }
  // QLabel wraps only between words, so a long file name would run out of the frame: break inside it instead,
  // and show only the lines that fit whole.
  void paintEvent(QPaintEvent* event) override {
    if (!wordWrap()) return QLabel::paintEvent(event);
    QPainter painter(this);
    // QTextLine draws with the painter's pen, so the colour is set here; a disabled label uses the
    // palette's disabled colour.
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    const QRect frame = contentsRect();
    // Line feeds become Unicode line separators, where the layout breaks.
    QTextLayout layout(QString(text()).replace(QLatin1Char('\n'), QChar::LineSeparator), font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // Each line gets the frame's width and is stacked under the one before; y is the running
      // total of line heights.
      line.setLineWidth(frame.width());
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout.endLayout();
    // Stops at the first line whose bottom passes the frame; e.g. 16-pixel lines in a 40-pixel
    // frame draw lines ending at 16 and 32, but not the one ending at 48.
    for (int i = 0; i < layout.lineCount() && layout.lineAt(i).rect().bottom() <= frame.height(); ++i)
      layout.lineAt(i).draw(&painter, frame.topLeft());
  }

 private:
  StaticText& owner_;
};

}  // namespace

StaticText::StaticText(const ControlDesign& design, QWidget* parent)
    : Control(design, new LabelWidget(*this, parent)), label_(static_cast<QLabel*>(widget())) {
  label_->setFont(DesignFont(design));
  // Text always starts at the top, whatever the horizontal alignment.
  label_->setAlignment(ToQt(design.align) | Qt::AlignTop);
  label_->setWordWrap(design.multiline);
  // Plain text, so markup characters in the design show as they are.
  label_->setTextFormat(Qt::PlainText);
  SetText(std::string(design.text));
  SetTextColor(design.textColor);
}

std::string StaticText::Text() const { return text_; }

void StaticText::SetText(const std::string& text) {
  text_ = text;
  label_->setText(ToQtLines(text));
}

Color StaticText::TextColor() const { return color_; }

void StaticText::SetTextColor(Color color) {
  color_ = color;
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, ToQt(color));
  label_->setPalette(palette);
}

}  // namespace platform
