/*
 * Lays out the main window from constant designs, builds it with the shared menu bar, and binds
 * each control and window event to its Window1 handler. Instance creates the window on first use.
 * Dragging is done by hand: MouseDown stores the pointer's offset from the window's corner, and
 * MouseDrag keeps that offset while the window moves.
 */
#include "mainwindow/Window1.h"

#include "app/App.h"
#include "app/Menu.h"
#include "mainwindow/BannerPicture.h"
#include "platform/controls/BevelButton.h"
#include "platform/controls/Canvas.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/MenuBar.h"
#include "platform/controls/StaticText.h"
#include "platform/controls/Timer.h"
#include "platform/desktop/Application.h"
#include "update/UpdateWindow.h"

using namespace platform;

namespace {

// Equal min and max width fix the width at 492; height can range from 288 to 32000.
constexpr WindowDesign kDesign{
    .title = "Kestrune",
    .width = 492,
    .height = 420,
    .minWidth = 492,
    .minHeight = 288,
    .maxWidth = 492,
    .maxHeight = 32000,
    .frame = Frame::Metal,
    .visible = true,
    .resizable = true,
    .closeButton = true,
    .minimiseButton = true,
    .maximiseButton = false,
};

constexpr Color kBlack{0, 0, 0};

// Controls are found later by these name strings through Get<T>, so a renamed entry must be
// renamed in every lookup too. The canvas backdrop is the cached banner loader. StaticTextVersion
// is a child of the canvas. The "name\tpath" headings match the two columns AddFileRow fills.
const ControlDesign kControls[] = {
    {.name = "Canvas1",
     .cls = ControlClass::Canvas,
     .left = 0,
     .top = 0,
     .width = 488,
     .height = 72,
     .locks = LockLeft | LockTop | LockRight,
     .backdrop = &Kestrune_banner2006_01},
    {.name = "StaticTextVersion",
     .cls = ControlClass::StaticText,
     .left = 199,
     .top = 31,
     .width = 100,
     .height = 20,
     .text = "Label:",
     .textSize = 14,
     .bold = true,
     .textColor = {196, 190, 217},
     .parent = "Canvas1"},
    {.name = "BevelButtonDelete",
     .cls = ControlClass::BevelButton,
     .left = 364,
     .top = 370,
     .width = 60,
     .height = 22,
     .locks = LockRight | LockBottom,
     .text = "Remove",
     .bold = true,
     .bevel = 1},
    {.name = "BevelButtonAction",
     .cls = ControlClass::BevelButton,
     .left = 430,
     .top = 370,
     .width = 60,
     .height = 22,
     .locks = LockRight | LockBottom,
     .text = "Action",
     .bold = true,
     .bevel = 0},
    {.name = "ListBox1",
     .cls = ControlClass::Listbox,
     .left = 2,
     .top = 122,
     .width = 488,
     .height = 240,
     .locks = LockLeft | LockTop | LockRight | LockBottom,
     .text = "name\tpath",
     .columnWidths = "1*,2*",
     .rowHeight = 20},
    {.name = "StaticText2",
     .cls = ControlClass::StaticText,
     .left = 9,
     .top = 369,
     .width = 186,
     .height = 20,
     .locks = LockLeft | LockBottom,
     .text = "Label:",
     .textColor = kBlack},
    {.name = "ChasingArrows1",
     .cls = ControlClass::ChasingArrows,
     .left = 336,
     .top = 370,
     .width = 16,
     .height = 16,
     .locks = LockLeft | LockBottom,
     .visible = false},
    {.name = "Timer1", .cls = ControlClass::Timer, .period = 10, .mode = 2},
    {.name = "BevelButtonSavePath",
     .cls = ControlClass::BevelButton,
     .left = 207,
     .top = 370,
     .width = 117,
     .height = 22,
     .locks = LockRight | LockBottom,
     .text = "Choose save folder",
     .bold = true,
     .bevel = 1},
    {.name = "StaticTextWork",
     .cls = ControlClass::StaticText,
     .left = 2,
     .top = 400,
     .width = 486,
     .height = 20,
     .locks = LockBottom,
     .text = "Work in progress ... Please wait.",
     .bold = true,
     .textColor = {255, 0, 3},
     .align = TextAlign::Center,
     .visible = false},
    {.name = "StaticText1",
     .cls = ControlClass::StaticText,
     .left = 0,
     .top = 72,
     .width = 488,
     .height = 49,
     .text =
         "Flatten and add fast start to your QuickTime movies.\rAlso convert mp4, m4v, mp3, aif, wav and m4a "
         "files to fast start QuickTime movies.",
     .bold = true,
     .textColor = {28, 42, 53},
     .align = TextAlign::Center},
};

}  // namespace

// Passing the menu bar here builds Menu on first use if it does not exist yet; events are bound
// before the menu handlers are added.
Window1::Window1() : Window(kDesign, kControls, &Menu::Instance()) {
  BindEvents();
  AddMenuHandlers();
}

Window1& Window1::Instance() { return ImplicitInstance<Window1>::Get(); }

// Every lambda captures this, so each binding is only valid while this window exists.
void Window1::BindEvents() {
  Get<Canvas>("Canvas1").MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
  Get<StaticText>("StaticTextVersion").Open = [this] { StaticTextVersion_Open(); };
  Get<BevelButton>("BevelButtonDelete").Action = [this] { BevelButtonDelete_Action(); };
  Get<BevelButton>("BevelButtonAction").Action = [this] { BevelButtonAction_Action(); };
  Listbox& list = Get<Listbox>("ListBox1");
  list.CellTextPaint = [this](Graphics& g, int row, int column, int x, int y) {
    return ListBox1_CellTextPaint(g, row, column, x, y);
  };
  list.CellBackgroundPaint = [this](Graphics& g, int row, int column) {
    return ListBox1_CellBackgroundPaint(g, row, column);
  };
  list.Open = [this] { ListBox1_Open(); };
  list.DropObject = [this](DragItem& obj, int action) { ListBox1_DropObject(obj, action); };
  Get<Timer>("Timer1").Action = [this] { Timer1_Action(); };
  Get<BevelButton>("BevelButtonSavePath").Action = [this] { BevelButtonSavePath_Action(); };
  MouseDownEvent = [this](int x, int y) { return Event_MouseDown(x, y); };
  MouseDragEvent = [this](int x, int y) { Event_MouseDrag(x, y); };
  EnableMenuItemsEvent = [this] { Event_EnableMenuItems(); };
  CloseEvent = [this] { Event_Close(); };
}

void Window1::AddMenuHandlers() {
  AddMenuHandler("AboutKestrune", [this] { return _AboutKestrune_Action(); });
  AddMenuHandler("Updates", [this] { return _Updates_Action(); });
}

void Window1::StaticTextVersion_Open() {
  Get<StaticText>("StaticTextVersion").SetText(TheApp().LongVersion());
}

// Whatever SelectFolder returns replaces the choice; a null result makes the next FlattenMovies
// ask again.
void Window1::BevelButtonSavePath_Action() { DestinationFolder = SelectFolder(); }

// Records where inside the window the press landed: a mouse at 300 with the window's left at 250
// stores offsetx 50.
bool Window1::Event_MouseDown(int, int) {
  offsetx = MouseX() - Left();
  offsety = MouseY() - Top();
  return true;
}

// The window follows the drag: a mouse at 400 with offsetx 50 puts its left at 350.
void Window1::Event_MouseDrag(int, int) {
  SetLeft(MouseX() - offsetx);
  SetTop(MouseY() - offsety);
}

// Menu built this item with auto-enable off, so it is enabled here each time the menus are
// refreshed.
void Window1::Event_EnableMenuItems() {
  if (MenuItem* about = GetMenuBar()->Lookup("AboutKestrune")) about->SetEnabled(true);
}

// Closing the main window calls Quit, which ends the run.
void Window1::Event_Close() { Quit(0); }

bool Window1::_Updates_Action() {
  UpdateWindow::Instance().Show();
  return false;
}
