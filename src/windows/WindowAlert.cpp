/*
 * Builds the alert from a constant window design and control table, then wires the button's Action
 * to hiding the window and the canvas's Paint to drawing the caution icon; Instance hands back the
 * single window.
 */
#include "windows/WindowAlert.h"

#include "platform/controls/Canvas.h"
#include "platform/controls/Graphics.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/PushButton.h"

using namespace platform;

namespace {

constexpr WindowDesign kDesign{
    .title = "Untitled",
    .width = 455,
    .height = 132,
    .minWidth = 64,
    .minHeight = 64,
    .maxWidth = 32000,
    .maxHeight = 32000,
    .frame = Frame::ModalDialog,
    .visible = true,
    .resizable = true,
    .closeButton = true,
    .minimiseButton = true,
    .maximiseButton = true,
};

// Each name here is the key that the constructor's Get<> lookups use, so a rename must be made in
// both places.
const ControlDesign kControls[] = {
    {.name = "PushButton1",
     .cls = ControlClass::PushButton,
     .left = 344,
     .top = 94,
     .width = 91,
     .height = 20,
     .text = "Abort",
     .isDefault = true},
    {.name = "StaticText1",
     .cls = ControlClass::StaticText,
     .left = 106,
     .top = 39,
     .width = 329,
     .height = 43,
     .text = "Label:",
     .bold = true,
     .textColor = {33, 72, 126},
     .multiline = true},
    {.name = "Canvas1", .cls = ControlClass::Canvas, .left = 39, .top = 22, .width = 60, .height = 60},
};

}  // namespace

WindowAlert::WindowAlert() : Window(kDesign, kControls) {
  Get<PushButton>("PushButton1").Action = [this] { PushButton1_Action(); };
  Get<Canvas>("Canvas1").Paint = [this](Graphics& g) { Canvas1_Paint(g); };
}

WindowAlert& WindowAlert::Instance() { return ImplicitInstance<WindowAlert>::Get(); }

// Hiding keeps the window object, so the next Instance call returns this same alert.
void WindowAlert::PushButton1_Action() { Hide(); }

void WindowAlert::Canvas1_Paint(Graphics& g) { g.DrawCautionIcon(0, 0); }
