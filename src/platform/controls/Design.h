#pragma once
// Window and control designs: constant tables in each window's file, applied by the platform when the window
// is created, in table order.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/controls/Color.h"

namespace platform {

class Picture;

enum class ControlClass {
  StaticText,
  BevelButton,
  PushButton,
  Canvas,
  ChasingArrows,
  Timer,
  Listbox,
  EditField,
  ProgressBar,
  HTTPSocket
};

enum Lock : unsigned { LockNone = 0, LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

// Frame kinds as the framework numbers them.
enum class Frame { Document = 0, ModalDialog = 2, Sheet = 8, Metal = 9 };

struct ControlDesign {
  std::string_view name{};
  ControlClass cls;
  int left = 0, top = 0, width = 0, height = 0;
  unsigned locks = LockNone;
  std::string_view text{};  // caption, label text, list headings ("name\tpath"), field text
  int textSize = 10;
  bool bold = false;
  bool underline = false;
  Color textColor{};
  TextAlign align = TextAlign::Left;
  bool multiline = false;
  bool visible = true;
  std::string_view parent{};                         // a control this one is placed on; empty: the window
  std::shared_ptr<Picture> (*backdrop)() = nullptr;  // a canvas's backdrop, set before its other values
  bool isDefault = false;                            // push button pressed by Return
  int bevel = 0;                                     // bevel kind of a bevel button
  std::string_view columnWidths{};                   // list: relative widths, "1*,2*"
  int rowHeight = 0;                                 // list
  int period = 0;                                    // timer, milliseconds
  int mode = 0;                                      // timer: 2 fires repeatedly
  int maximum = 0;                                   // progress bar: 0 shows work under way without a level
  bool readOnly = false;                             // edit field
  std::optional<Color> backColor{};                  // edit field; none: the platform's
  bool scrollbarVertical = false;                    // edit field
};

struct WindowDesign {
  std::string_view title{};
  int width = 0, height = 0;
  int minWidth = 64, minHeight = 64, maxWidth = 32000, maxHeight = 32000;
  Frame frame = Frame::Document;
  bool visible = true;
  bool resizable = true;
  bool closeButton = true, minimiseButton = true, maximiseButton = true;
};

}  // namespace platform
