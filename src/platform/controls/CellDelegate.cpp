/*
 * Paints each Listbox cell in two stages through the owner's handlers. First CellBackgroundPaint
 * fills the cell. Then CellTextPaint may draw the text itself; if it does not, the delegate draws
 * the cell's display text, elided, in the colour the handler left on the Graphics surface. Both
 * stages run with the origin at the cell's corner and clipped to the cell. Every row is given the
 * fixed row height.
 */
#include "platform/controls/CellDelegate.h"

#include <QPainter>

#include "platform/controls/Graphics.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/QtText.h"

namespace platform {
namespace {

constexpr int kTextMargin = 4;

// Runs one paint step with the painter's origin at the cell's top-left, clipped to the cell.
template <class Step>
void InCell(QPainter& painter, const QRect& cell, Step step) {
  // Saving and restoring keeps the translation and clip from leaking into the next cell that the
  // same painter draws.
  painter.save();
  painter.translate(cell.topLeft());
  painter.setClipRect(0, 0, cell.width(), cell.height());
  step();
  painter.restore();
}

}  // namespace

CellDelegate::CellDelegate(Listbox& owner, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), owner_(owner), rowHeight_(rowHeight) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const int row = index.row();
  const int column = index.column();
  PaintBackground(*painter, option.rect, row, column);
  InCell(*painter, option.rect, [&] {
    const QFontMetrics metrics(option.font);
    const int x = kTextMargin;
    // Places the baseline so the text sits vertically centred. With height 20, ascent 12 and
    // descent 4, y is (20 + 12 - 4) / 2 = 14.
    const int y = (option.rect.height() + metrics.ascent() - metrics.descent()) / 2;
    Graphics g(*painter, option.rect.width(), option.rect.height());
    // A true answer means the handler drew the text itself, so the default text is skipped.
    if (owner_.CellTextPaint && owner_.CellTextPaint(g, row, column, x, y)) return;
    painter->setFont(option.font);
    painter->setPen(ToQt(g.ForeColor()));
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text is elided to the cell width less the margin on both sides.
    painter->drawText(x, y, metrics.elidedText(text, Qt::ElideRight, option.rect.width() - 2 * x));
  });
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The width comes from the base delegate; the height is always the fixed row height.
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_);
}

void CellDelegate::PaintBackground(QPainter& painter, const QRect& cell, int row, int column) const {
  // Without a handler, paint draws nothing behind the cell.
  if (!owner_.CellBackgroundPaint) return;
  InCell(painter, cell, [&] {
    Graphics g(painter, cell.width(), cell.height());
    owner_.CellBackgroundPaint(g, row, column);
  });
}

}  // namespace platform
