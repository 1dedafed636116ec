#pragma once
// The Qt view behind a Listbox: takes drops of local files of the accepted types and paints the
// backgrounds of the empty rows below the last one, both through the Listbox's events.
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/desktop/FolderItem.h"

namespace platform {

class CellDelegate;
class Listbox;

class ListboxView : public QTreeWidget {
 public:
  ListboxView(Listbox& owner, int rowHeight, QWidget* parent);

  void AcceptType(std::string typeName);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<FolderItemPtr> AcceptedFiles(const QMimeData* data) const;
  bool Accepted(const std::string& path) const;
  // Takes the drop as a copy or a link, never as a move: the files stay where they are.
  bool TakeAction(QDropEvent* event) const;

  Listbox& owner_;
  CellDelegate* delegate_;
  int rowHeight_;
  std::vector<std::string> acceptedTypes_;
};

}  // namespace platform
