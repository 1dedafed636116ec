// The main window's list of files waiting to be flattened: drops, painting, "Remove" and the counter.
#include <string>

#include "app/FileTypes.h"
#include "mainwindow/Window1.h"
#include "platform/controls/Graphics.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/StaticText.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DragItem.h"

using namespace platform;

// Accepts drops of the seven types by their Name, so FileTypes::Build must have run before this.
void Window1::ListBox1_Open() {
  Listbox& list = Get<Listbox>("ListBox1");
  list.AcceptFileDrop(FileTypes::pVideoQuicktime.Name);
  list.AcceptFileDrop(FileTypes::pVideoMp4.Name);
  list.AcceptFileDrop(FileTypes::pVideoXM4v.Name);
  list.AcceptFileDrop(FileTypes::pAudioXM4a.Name);
  list.AcceptFileDrop(FileTypes::pAudioXMp3.Name);
  list.AcceptFileDrop(FileTypes::pAudioXWav.Name);
  list.AcceptFileDrop(FileTypes::pAudioAiff.Name);
  Get<StaticText>("StaticText2").SetText(howmuchmovie());
}

// Column 0 holds the display name and column 1 the absolute path, which FlattenMovies reads back
// with Cell(0, 1).
void Window1::AddFileRow(const FolderItem& f) {
  Listbox& list = Get<Listbox>("ListBox1");
  list.AddRow(f.Name());
  const int r = list.ListCount() - 1;
  list.SetCell(r, 0, f.Name());
  list.SetCell(r, 1, f.AbsolutePath());
}

void Window1::ListBox1_DropObject(DragItem& obj, int) {
  // The do-while handles the first dragged item before NextItem moves on. Items that have no
  // folder item are skipped, and DoEvents keeps the window responsive during a large drop.
  do {
    if (obj.FolderItemAvailable()) AddFileRow(*obj.FolderItem());
    DoEvents();
  } while (obj.NextItem());
  Get<StaticText>("StaticText2").SetText(howmuchmovie());
}

bool Window1::ListBox1_CellBackgroundPaint(Graphics& g, int row, int) {
  // Even rows (0, 2, 4, ...) get a light blue fill; odd rows keep the default background.
  if (row % 2 == 0) {
    g.SetForeColor(RGB(237, 244, 255));
    g.FillRect(0, 0, g.Width(), g.Height());
  }
  return false;
}

bool Window1::ListBox1_CellTextPaint(Graphics& g, int row, int, int, int) {
  // A selected row is filled blue and drawn in white; all other rows draw in black.
  if (Get<Listbox>("ListBox1").Selected(row)) {
    g.SetForeColor(RGB(60, 128, 222));
    g.FillRect(0, 0, g.Width(), g.Height());
    g.SetForeColor(RGB(255, 255, 255));
  } else {
    g.SetForeColor(RGB(0, 0, 0));
  }
  return false;
}

void Window1::BevelButtonDelete_Action() {
  Listbox& list = Get<Listbox>("ListBox1");
  const int r = list.ListIndex();
  // After row r is removed, the selection moves to r-1. If the first row was removed, index r is
  // selected instead, which is now the row that moved up: removing row 0 of three selects the new
  // row 0.
  if (list.ListIndex() >= 0) {
    list.RemoveRow(list.ListIndex());
    if (r - 1 >= 0)
      list.SetSelected(r - 1, true);
    else
      list.SetSelected(r, true);
  }
  Get<StaticText>("StaticText2").SetText(howmuchmovie());
}

std::string Window1::howmuchmovie() {
  const int n = Get<Listbox>("ListBox1").ListCount();
  // Only counts above 1 get the plural, so 0 and 1 both read "Number of movie".
  if (n > 1) return "Number of movies : " + std::to_string(n);
  return "Number of movie : " + std::to_string(n);
}
