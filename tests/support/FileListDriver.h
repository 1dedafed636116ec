#pragma once
// Works the main window's file list as a user would (drops file URLs on it, clicks rows, presses "Remove")
// and reads back what the window shows: the rows and the counter.
#include <QList>
#include <QUrl>
#include <ostream>
#include <string>
#include <vector>

class QTreeWidget;
class Window1;

struct ListedRow {
  std::string name;
  std::string path;
  bool operator==(const ListedRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ListedRow& row);

struct DropOutcome {
  bool entered = false;  // the list took the drag when it entered
  bool dropped = false;  // the list took the drop
};

class FileListDriver {
 public:
  explicit FileListDriver(Window1& window);

  // Drags the URLs over the list and drops them there; the drop is sent even when the drag was refused.
  DropOutcome Drop(const QList<QUrl>& urls,
                   Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  DropOutcome DropFiles(const std::vector<std::string>& paths);
  std::vector<ListedRow> Rows() const;
  std::string Counter() const;
  void ClickRow(int row);
  void ClickHeading(int column);
  void PressRemove();
  QTreeWidget& view() const { return *view_; }

 private:
  Window1& window_;
  QTreeWidget* view_;
};
