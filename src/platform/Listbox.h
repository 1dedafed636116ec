#pragma once
// A list of rows in columns with a heading row.
#include "platform/Control.h"

class QTreeWidget;

namespace platform {

class Listbox : public Control {
 public:
  Listbox(const ControlDesign& design, QWidget* parent);

  int ColumnCount() const;
  int RowHeight() const { return rowHeight_; }

 private:
  QTreeWidget* view() const;
  int rowHeight_;
};

}  // namespace platform
