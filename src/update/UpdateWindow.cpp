/*
 * Builds the update window from a fixed design (a label, a progress bar, a Cancel button and an
 * HTTP socket) and routes each control's events to the window's handlers. Opening the window sends
 * the request for the version file; the socket's outcome then reaches either hp_PageReceived or
 * hp_Error, and both, like Cancel, end by closing the window.
 */
#include "update/UpdateWindow.h"

#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/PushButton.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Beep.h"
#include "platform/desktop/ProductSite.h"

using namespace platform;

namespace {

constexpr WindowDesign kDesign{
    .title = "Check for updates ...",
    .width = 383,
    .height = 114,
    .frame = Frame::Document,
    .visible = true,
    .resizable = true,
};

const ControlDesign kControls[] = {
    {.name = "StaticText1",
     .cls = ControlClass::StaticText,
     .left = 20,
     .top = 19,
     .width = 215,
     .height = 20,
     .text = "Checking for updates ...",
     .textSize = 12,
     .textColor = {0, 0, 0}},
    {.name = "ProgressBar1",
     .cls = ControlClass::ProgressBar,
     .left = 20,
     .top = 51,
     .width = 341,
     .height = 12,
     .maximum = 100},
    {.name = "PushButton1",
     .cls = ControlClass::PushButton,
     .left = 292,
     .top = 80,
     .width = 69,
     .height = 20,
     .text = "Cancel",
     .textSize = 12},
    {.name = "hp", .cls = ControlClass::HTTPSocket},
};

}  // namespace

UpdateWindow::UpdateWindow() : Window(kDesign, kControls) { BindEvents(); }

UpdateWindow& UpdateWindow::Instance() { return ImplicitInstance<UpdateWindow>::Get(); }

void UpdateWindow::BindEvents() {
  Get<PushButton>("PushButton1").Action = [this] { PushButton1_Action(); };
  auto& hp = Get<HTTPSocket>("hp");
  hp.PageReceived = [this](const std::string& address, int status, const InternetHeaders& headers,
                           const std::string& content) {
    hp_PageReceived(address, status, headers, content);
  };
  hp.Error = [this](int code) { hp_Error(code); };
  OpenEvent = [this] { Event_Open(); };
}

void UpdateWindow::Event_Open() {
  Get<ProgressBar>("ProgressBar1").SetMaximum(0);
  // The request starts only once the window opens, and its outcome comes later through the event
  // loop.
  Get<HTTPSocket>("hp").Get(ProductSite() + "/kestrune/kestrune.xml");
}

// Closing drops a request still under way without either of the socket's events firing.
void UpdateWindow::PushButton1_Action() { Close(); }

void UpdateWindow::hp_Error(int code) {
  Beep();
  // The code may be a Qt network error number, HTTPSocket::kContentTooLarge, kNoVersionCode, or an
  // HTTP status passed on by hp_PageReceived.
  MsgBox("There was a communication error with the website. Please try again later. (Code: " +
         std::to_string(code) + ")");
  Close();
}
