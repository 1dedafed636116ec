#pragma once
// A list of text rows in columns with a heading row: one row selectable at a time, rows kept in the order
// added, drops of files of the accepted types, and cells painted through the window's handlers.
#include <functional>
#include <string>
#include <string_view>

#include "platform/controls/Control.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace platform {

class DragItem;
class Graphics;
class ListboxView;

class Listbox : public Control {
 public:
  Listbox(const ControlDesign& design, QWidget* parent);

  int ColumnCount() const;

  // Appends a row holding the text in column 0.
  void AddRow(const std::string& text);
  std::string Cell(int row, int column) const;
  void SetCell(int row, int column, const std::string& text);
  int ListCount() const;
  // The selected row; -1 when none is.
  int ListIndex() const;
  // The rows below move up by one; the selection stays on the row it was on, and none is made.
  void RemoveRow(int row);
  bool Selected(int row) const;
  // A row that does not exist is not selected, and nothing else changes.
  void SetSelected(int row, bool selected);

  // From then on drops of files of the registered type of that name reach DropObject.
  void AcceptFileDrop(std::string_view typeName);

  // A drop that holds at least one accepted file; the drag walks the accepted files only, in drop order.
  std::function<void(DragItem& drag, int action)> DropObject;
  // For each painted cell, background first. Unless the text handler returns true, the list then draws
  // the cell's text in the foreground colour that handler left on the surface.
  std::function<bool(Graphics& g, int row, int column)> CellBackgroundPaint;
  std::function<bool(Graphics& g, int row, int column, int x, int y)> CellTextPaint;

 private:
  ListboxView* view() const;
  QTreeWidgetItem* Row(int row) const;
  QTreeWidgetItem& ExistingRow(int row, int column) const;
};

}  // namespace platform
