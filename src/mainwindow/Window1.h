#pragma once
// The main window: banner, introduction, the list of files to flatten, the counter, the save-folder choice,
// the busy indicator and the work line.
#include <string>

#include "platform/controls/Window.h"
#include "platform/desktop/FolderItem.h"

namespace platform {
class DragItem;
class Graphics;
}  // namespace platform

class Window1 : public platform::Window {
 public:
  Window1();

  // The one main window, created (and opened) on first use.
  static Window1& Instance();

  int offsetx = 0;
  int offsety = 0;
  platform::FolderItemPtr DestinationFolder;

  bool Canvas1_MouseDown(int x, int y);
  void StaticTextVersion_Open();
  void BevelButtonDelete_Action();
  void BevelButtonAction_Action();
  bool ListBox1_CellTextPaint(platform::Graphics& g, int row, int column, int x, int y);
  bool ListBox1_CellBackgroundPaint(platform::Graphics& g, int row, int column);
  void ListBox1_Open();
  void ListBox1_DropObject(platform::DragItem& obj, int action);
  void Timer1_Action();
  void BevelButtonSavePath_Action();
  bool Event_MouseDown(int x, int y);
  void Event_MouseDrag(int x, int y);
  void Event_EnableMenuItems();
  void Event_Close();
  bool _AboutKestrune_Action();
  bool _Updates_Action();
  std::string howmuchmovie();
  // Appends a row with the file's name and its absolute path.
  void AddFileRow(const platform::FolderItem& f);
  std::string CheckName(const std::string& name);
  void FlattenMovies();

 private:
  void BindEvents();
  void AddMenuHandlers();
};
