/*
 * Builds the About sheet from a fixed design and binds its events. The two version labels, one on
 * the banner canvas and one below it, replace their placeholder text with the app's long version
 * when they open. The site line gets the product site's address in the constructor and acts as a
 * link: it changes colour and cursor while the pointer is over it and opens a page under that
 * address when pressed. The Close button only hides the sheet.
 */
#include "windows/AboutBox.h"

#include <string>

#include "app/App.h"
#include "mainwindow/BannerPicture.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/MouseCursor.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/StaticText.h"
#include "platform/desktop/ProductSite.h"
#include "platform/desktop/ShowURL.h"
#include "windows/Curseur.h"

using namespace platform;

namespace {

// The sheet starts hidden; the Close button hides it again rather than closing it.
constexpr WindowDesign kDesign{
    .title = "About Kestrune",
    .width = 490,
    .height = 286,
    .frame = Frame::Sheet,
    .visible = false,
    .resizable = false,
    .closeButton = true,
    .minimiseButton = true,
    .maximiseButton = false,
};

constexpr Color kBlack{0, 0, 0};
// kLinkBlue is the link's colour at rest and kLinkHover its colour while the pointer is over it;
// the mouse handlers switch between them.
constexpr Color kLinkBlue{0, 0, 255};
constexpr Color kLinkHover{255, 100, 0};

// StaticTextVersion1 names Canvas1 as its parent, so it is drawn on the banner picture. The two
// 'Label:' texts are placeholders that the labels' Open handlers replace.
const ControlDesign kControls[] = {
    {.name = "PushButton1",
     .cls = ControlClass::PushButton,
     .left = 385,
     .top = 252,
     .width = 69,
     .height = 20,
     .text = "Close",
     .isDefault = true},
    {.name = "StaticTextVersion",
     .cls = ControlClass::StaticText,
     .left = 136,
     .top = 30,
     .width = 100,
     .height = 35,
     .text = "Label:",
     .textSize = 12,
     .bold = true,
     .textColor = {33, 72, 126},
     .align = TextAlign::Center},
    {.name = "EditField1",
     .cls = ControlClass::EditField,
     .left = 26,
     .top = 140,
     .width = 428,
     .height = 87,
     .text = "Kestrune is free but if you use it, please Donate to help future development.\r\r"
             "Copyright \u00a9 2026 the Kestrune project.\r\r"
             "Free software, licensed under the GNU GPL, version 3 or later.",
     .textColor = kBlack,
     .align = TextAlign::Center,
     .readOnly = true,
     .backColor = Color{255, 255, 255},
     .scrollbarVertical = true},
    {.name = "StaticText4",
     .cls = ControlClass::StaticText,
     .left = 136,
     .top = 79,
     .width = 208,
     .height = 13,
     .text = {},  // the product site, set when the window is made
     .underline = true,
     .textColor = kLinkBlue,
     .align = TextAlign::Center},
    {.name = "Canvas1",
     .cls = ControlClass::Canvas,
     .left = 0,
     .top = 0,
     .width = 490,
     .height = 72,
     .backdrop = &Kestrune_banner2006_01},
    {.name = "StaticTextVersion1",
     .cls = ControlClass::StaticText,
     .left = 207,
     .top = 32,
     .width = 100,
     .height = 20,
     .text = "Label:",
     .textSize = 14,
     .bold = true,
     .textColor = {196, 190, 217},
     .parent = "Canvas1"},
    {.name = "StaticText1",
     .cls = ControlClass::StaticText,
     .left = 26,
     .top = 97,
     .width = 428,
     .height = 40,
     .text =
         "Flatten and add fast start to your QuickTime movies.\r Also convert mp4, m4v, mp3 and m4a files to "
         "fast start QuickTime movies.",
     .bold = true,
     .textColor = kBlack,
     .align = TextAlign::Center,
     .multiline = true},
};

}  // namespace

AboutBox::AboutBox() : Window(kDesign, kControls) {
  Get<StaticText>("StaticText4").SetText(ProductSite() + "/kestrune/");
  BindEvents();
}

AboutBox& AboutBox::Instance() { return ImplicitInstance<AboutBox>::Get(); }

void AboutBox::BindEvents() {
  Get<PushButton>("PushButton1").Action = [this] { PushButton1_Action(); };
  Get<StaticText>("StaticTextVersion").Open = [this] { StaticTextVersion_Open(); };
  auto& link = Get<StaticText>("StaticText4");
  link.MouseExit = [this] { StaticText4_MouseExit(); };
  link.MouseEnter = [this] { StaticText4_MouseEnter(); };
  link.MouseDown = [this](int x, int y) { return StaticText4_MouseDown(x, y); };
  Get<StaticText>("StaticTextVersion1").Open = [this] { StaticTextVersion1_Open(); };
}

void AboutBox::PushButton1_Action() { Hide(); }

void AboutBox::StaticTextVersion_Open() {
  Get<StaticText>("StaticTextVersion").SetText(TheApp().LongVersion());
}

void AboutBox::StaticText4_MouseExit() {
  Get<StaticText>("StaticText4").SetTextColor(kLinkBlue);
  // Leaving restores both the colour and the arrow cursor that entering changed.
  SetMouseCursor(ArrowCursor());
}

void AboutBox::StaticText4_MouseEnter() {
  Get<StaticText>("StaticText4").SetTextColor(kLinkHover);
  SetMouseCursor(curseur());
}

bool AboutBox::StaticText4_MouseDown(int, int) {
  // The press opens an HTML page under the address the label shows, not that address itself.
  ShowURL(ProductSite() + "/kestrune/kestrune.html");
  return false;
}

void AboutBox::StaticTextVersion1_Open() {
  Get<StaticText>("StaticTextVersion1").SetText(TheApp().LongVersion());
}
