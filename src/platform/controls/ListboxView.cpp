/*
 * Backs a Listbox with a tree widget. Drag enter, drag move and drop each filter the dragged URLs
 * down to local files whose path matches a type name given to AcceptType, and take the drag only
 * as a copy or a link. A drop then wraps those files in a DragItem for the owner's DropObject.
 * Painting adds backgrounds below the last row through the same CellDelegate that paints real
 * cells, so the row numbers it passes run on past the real rows.
 */
#include "platform/controls/ListboxView.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "platform/controls/CellDelegate.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/QtText.h"
#include "platform/desktop/DragItem.h"
#include "platform/desktop/FileType.h"

namespace platform {

ListboxView::ListboxView(Listbox& owner, int rowHeight, QWidget* parent)
    : QTreeWidget(parent),
      owner_(owner),
      delegate_(new CellDelegate(owner, rowHeight, this)),
      rowHeight_(rowHeight) {
  setItemDelegate(delegate_);
  // Without this, Qt delivers none of the drag events handled below.
  setAcceptDrops(true);
}

void ListboxView::AcceptType(std::string typeName) { acceptedTypes_.push_back(std::move(typeName)); }

void ListboxView::dragEnterEvent(QDragEnterEvent* event) {
  // Each enter and each move rebuild the accepted file list from the mime data; an empty list, or
  // a drag that offers neither copy nor link, is refused.
  if (AcceptedFiles(event->mimeData()).empty() || !TakeAction(event)) event->ignore();
}

void ListboxView::dragMoveEvent(QDragMoveEvent* event) {
  if (AcceptedFiles(event->mimeData()).empty() || !TakeAction(event)) event->ignore();
}

void ListboxView::dropEvent(QDropEvent* event) {
  std::vector<FolderItemPtr> files = AcceptedFiles(event->mimeData());
  // A drag offering only a move is refused here, so the owner never sees it.
  if (files.empty() || !TakeAction(event)) return event->ignore();
  // With no handler, the drop is still accepted but nothing follows.
  if (!owner_.DropObject) return;
  DragItem drag(std::move(files));
  // The action passed on is the copy or link that TakeAction chose, as a Qt::DropAction value.
  owner_.DropObject(drag, int(event->dropAction()));
}

bool ListboxView::TakeAction(QDropEvent* event) const {
  if (event->possibleActions() & Qt::CopyAction)
    event->setDropAction(Qt::CopyAction);
  else if (event->possibleActions() & Qt::LinkAction)
    event->setDropAction(Qt::LinkAction);
  else
    return false;
  event->accept();
  return true;
}

std::vector<FolderItemPtr> ListboxView::AcceptedFiles(const QMimeData* data) const {
  std::vector<FolderItemPtr> files;
  // No mime data gives an empty list, which the drag handlers treat as a refusal.
  if (!data) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const std::string path = FromQt(url.toLocalFile());
    if (!Accepted(path)) continue;
    // A path that matches a type but yields no folder item is left out; the files keep the order
    // of the URLs.
    if (FolderItemPtr file = GetFolderItem(path)) files.push_back(std::move(file));
  }
  return files;
}

bool ListboxView::Accepted(const std::string& path) const {
  // Names are looked up at each check, and a name with no registered type matches nothing.
  for (const std::string& name : acceptedTypes_)
    if (const FileType* type = FileType::Registered(name); type && type->Matches(path)) return true;
  return false;
}

void ListboxView::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  // A row height of zero or less would keep the loop below from ever advancing.
  if (rowHeight_ <= 0) return;
  const int rows = topLevelItemCount();
  // Filling starts just under the last row, or at the viewport's top when the list is empty; e.g.
  // a last row ending at pixel 59, rowHeight 20 and a 100-pixel viewport give backgrounds at 60
  // and 80.
  int top = rows > 0 ? visualItemRect(topLevelItem(rows - 1)).bottom() + 1 : 0;
  QPainter painter(viewport());
  for (int row = rows; top < viewport()->height(); ++row, top += rowHeight_)
    for (int column = 0; column < columnCount(); ++column)
      delegate_->PaintBackground(
          painter,
          QRect(header()->sectionViewportPosition(column), top, header()->sectionSize(column), rowHeight_),
          row, column);
}

}  // namespace platform
