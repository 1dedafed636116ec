/*
 * Finds the main window's file list and its other widgets by object name, drives them with
 * synthetic drag events and mouse clicks, and reads back the rows and the counter text. Drop sends
 * enter, move and drop in that order to the window's native handle, at the centre of the list. It
 * reports whether both the enter and the move were accepted, and separately whether the drop was.
 */
#include "support/FileListDriver.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <stdexcept>

#include "mainwindow/Window1.h"

namespace {

template <class W>
W* Named(const Window1& window, const char* name) {
  // A missing widget throws with its name, so a renamed widget fails the test at once instead of
  // crashing later.
  auto* widget = window.widget()->findChild<W*>(QString::fromLatin1(name));
  if (!widget) throw std::runtime_error(std::string("the main window has no ") + name);
  return widget;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ListedRow& row) {
  return out << "{" << row.name << " | " << row.path << "}";
}

FileListDriver::FileListDriver(Window1& window)
    : window_(window), view_(Named<QTreeWidget>(window, "ListBox1")) {}

DropOutcome FileListDriver::Drop(const QList<QUrl>& urls, Qt::DropActions actions) {
  QMimeData data;
  data.setUrls(urls);
  // Sent to the window as the desktop's drag does, so that Qt finds the widget under the pointer.
  QWindow* target = window_.widget()->windowHandle();
  // The events go to the window, so the centre of the viewport is converted into window
  // coordinates.
  const QPoint at = view_->viewport()->mapTo(window_.widget(), view_->viewport()->rect().center());
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  // `entered` needs both the enter and the move accepted; the drop is judged on its own.
  return {enter.isAccepted() && move.isAccepted(), drop.isAccepted()};
}

DropOutcome FileListDriver::DropFiles(const std::vector<std::string>& paths) {
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  return Drop(urls);
}

std::vector<ListedRow> FileListDriver::Rows() const {
  std::vector<ListedRow> rows;
  for (int row = 0; row < view_->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = view_->topLevelItem(row);
    // Column 0 holds the name and column 1 the path.
    rows.push_back({item->text(0).toStdString(), item->text(1).toStdString()});
  }
  return rows;
}

std::string FileListDriver::Counter() const {
  return Named<QLabel>(window_, "StaticText2")->text().toStdString();
}

void FileListDriver::ClickRow(int row) {
  // The click lands at the centre of the row's rectangle, in viewport coordinates.
  const QRect rect = view_->visualItemRect(view_->topLevelItem(row));
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void FileListDriver::ClickHeading(int column) {
  QHeaderView* header = view_->header();
  // This is the middle of the section: a section at 100 that is 80 wide, on a header 24 high,
  // gives (140, 12).
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void FileListDriver::PressRemove() {
  QTest::mouseClick(Named<QToolButton>(window_, "BevelButtonDelete"), Qt::LeftButton);
}
