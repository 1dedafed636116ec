/*
 * Builds a multi-column list on a QTreeWidget from a control design. The tab-separated text gives
 * the headings and therefore the column count. The relative width spec divides the design width
 * among all but the last column, and the last column stretches to fill the rest.
 */
#include "platform/Listbox.h"

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

#include "platform/QtText.h"

namespace platform {
namespace {

// An empty text still splits into one empty heading, giving one column.
QStringList Headings(const ControlDesign& design) { return ToQt(design.text).split(QLatin1Char('\t')); }

// "1*,2*" gives each column its share of the width.
QList<int> RelativeWidths(std::string_view spec, int columns) {
  QList<int> shares;
  for (const QString& part : ToQt(spec).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    QString digits = part.trimmed();
    digits.remove(QLatin1Char('*'));
    // A part with no digits, such as "*", counts as a share of 1, and so does one with 0.
    shares << std::max(1, digits.toInt());
  }
  while (shares.size() < columns) shares << 1;
  return shares;
}

}  // namespace

Listbox::Listbox(const ControlDesign& design, QWidget* parent)
    : Control(design, new QTreeWidget(parent)), rowHeight_(design.rowHeight) {
  QTreeWidget* list = view();
  const QStringList headings = Headings(design);
  list->setColumnCount(int(headings.size()));
  list->setHeaderLabels(headings);
  list->setFont(DesignFont(design));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->header()->setSectionsClickable(false);
  list->header()->setSectionResizeMode(QHeaderView::Interactive);
  list->header()->setStretchLastSection(true);
  const QList<int> shares = RelativeWidths(design.columnWidths, list->columnCount());
  int total = 0;
  for (int share : shares) total += share;
  // Only the last column is skipped, since it stretches. With "1*,2*" and width 300, total is 3
  // and column 0 gets 300 * 1 / 3 = 100.
  for (int column = 0; column + 1 < list->columnCount(); ++column)
    list->setColumnWidth(column, design.width * shares[column] / total);
}

int Listbox::ColumnCount() const { return view()->columnCount(); }

QTreeWidget* Listbox::view() const { return static_cast<QTreeWidget*>(widget()); }

}  // namespace platform
