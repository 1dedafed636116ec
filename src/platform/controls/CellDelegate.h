#pragma once
// Paints a Listbox's cells through its paint events: background, then text in the colour the text handler
// left on the surface.
#include <QStyledItemDelegate>

namespace platform {

class Listbox;

class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(Listbox& owner, int rowHeight, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A cell of a row that holds no entry: its background only.
  void PaintBackground(QPainter& painter, const QRect& cell, int row, int column) const;

 private:
  Listbox& owner_;
  int rowHeight_;
};

}  // namespace platform
