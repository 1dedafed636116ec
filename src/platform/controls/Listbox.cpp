/*
 * Builds a single-selection, unsorted, multi-column list on a ListboxView. The tab-separated
 * heading text gives the columns, and the relative width spec sizes all but the stretching last
 * column. Rows are addressed by index. Row gives null for an index out of range, which Selected
 * and SetSelected quietly ignore. ExistingRow throws instead, so Cell, SetCell and RemoveRow
 * reject a missing row or column. RemoveRow moves the current row before deleting, so the removal
 * selects nothing on the user's behalf.
 */
#include "platform/controls/Listbox.h"

#include <QHeaderView>
#include <QStringList>
#include <stdexcept>

#include "platform/controls/ListboxView.h"
#include "platform/controls/QtText.h"

namespace platform {
namespace {

// Empty text still splits into one empty heading, giving one column.
QStringList Headings(const ControlDesign& design) { return ToQt(design.text).split(QLatin1Char('\t')); }

// "1*,2*" gives each column its share of the width.
QList<int> RelativeWidths(std::string_view spec, int columns) {
  QList<int> shares;
  for (const QString& part : ToQt(spec).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    QString digits = part.trimmed();
    digits.remove(QLatin1Char('*'));
    // A part with no digits, or 0, counts as a share of 1.
    shares << std::max(1, digits.toInt());
  }
  while (shares.size() < columns) shares << 1;
  return shares;
}

}  // namespace

Listbox::Listbox(const ControlDesign& design, QWidget* parent)
    : Control(design, new ListboxView(*this, design.rowHeight, parent)) {
  ListboxView* list = view();
  const QStringList headings = Headings(design);
  list->setColumnCount(int(headings.size()));
  list->setHeaderLabels(headings);
  list->setFont(DesignFont(design));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  // The rows are a queue: they stay in the order added whatever the user clicks.
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->header()->setSectionsClickable(false);
  // Fixed section order keeps column indices in Cell and SetCell matching the visible columns.
  list->header()->setSectionsMovable(false);
  list->header()->setSectionResizeMode(QHeaderView::Interactive);
  list->header()->setStretchLastSection(true);
  const QList<int> shares = RelativeWidths(design.columnWidths, list->columnCount());
  int total = 0;
  for (int share : shares) total += share;
  for (int column = 0; column + 1 < list->columnCount(); ++column)
    list->setColumnWidth(column, design.width * shares[column] / total);
}

int Listbox::ColumnCount() const { return view()->columnCount(); }

void Listbox::AddRow(const std::string& text) {
  // The new row has text only in column 0; SetCell fills the others.
  auto* item = new QTreeWidgetItem(QStringList{ToQt(text)});
  // Without ItemIsEditable the user cannot edit cells in place.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
  view()->addTopLevelItem(item);
}

// Throws out_of_range for a missing row or column rather than returning empty text.
std::string Listbox::Cell(int row, int column) const { return FromQt(ExistingRow(row, column).text(column)); }

void Listbox::SetCell(int row, int column, const std::string& text) {
  ExistingRow(row, column).setText(column, ToQt(text));
}

int Listbox::ListCount() const { return view()->topLevelItemCount(); }

int Listbox::ListIndex() const {
  const QModelIndexList rows = view()->selectionModel()->selectedRows();
  // Gives -1 with nothing selected. Single selection means the first selected row is the only one.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void Listbox::RemoveRow(int row) {
  // Column 0 always exists, so this throws only for a row out of range.
  const QTreeWidgetItem& gone = ExistingRow(row, 0);
  // Qt moves the current row off a removed one and, with one row selectable, selects the row it lands on.
  // Only the user picks rows: the current row moves to the selected one, or to none, before the removal.
  if (view()->currentItem() == &gone) {
    const int selected = ListIndex();
    // When the removed row itself is selected, or none is, the current index becomes invalid.
    const QModelIndex keep =
        selected >= 0 && selected != row ? view()->model()->index(selected, 0) : QModelIndex();
    view()->selectionModel()->setCurrentIndex(keep, QItemSelectionModel::NoUpdate);
  }
  // takeTopLevelItem detaches the item and the view no longer owns it, so it is deleted here.
  delete view()->takeTopLevelItem(row);
}

bool Listbox::Selected(int row) const {
  const QTreeWidgetItem* item = Row(row);
  // A row out of range reads as not selected instead of throwing.
  return item && item->isSelected();
}

void Listbox::SetSelected(int row, bool selected) {
  QTreeWidgetItem* item = Row(row);
  if (!item) return;
  // Deselecting leaves the current item unchanged.
  if (!selected) return item->setSelected(false);
  // ClearAndSelect makes this row the current one and the only one selected.
  view()->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Listbox::AcceptFileDrop(std::string_view typeName) { view()->AcceptType(std::string(typeName)); }

ListboxView* Listbox::view() const { return static_cast<ListboxView*>(widget()); }

QTreeWidgetItem* Listbox::Row(int row) const {
  // A row out of range, negative ones included, gives null.
  return row >= 0 && row < ListCount() ? view()->topLevelItem(row) : nullptr;
}

QTreeWidgetItem& Listbox::ExistingRow(int row, int column) const {
  QTreeWidgetItem* item = Row(row);
  // The message names the row, the column and the control, for example "no cell 5, 0 in" followed
  // by the list's name.
  if (!item || column < 0 || column >= ColumnCount())
    throw std::out_of_range("no cell " + std::to_string(row) + ", " + std::to_string(column) + " in " +
                            Name());
  return *item;
}

}  // namespace platform
