#pragma once
// The About window: banner, version, what the program does, a link to the product page, the donation note
// and the maker's notice.
#include "platform/controls/Window.h"

class AboutBox : public platform::Window {
 public:
  AboutBox();

  // The one About window, created hidden on first use.
  static AboutBox& Instance();

  void PushButton1_Action();
  void StaticTextVersion_Open();
  void StaticText4_MouseExit();
  void StaticText4_MouseEnter();
  bool StaticText4_MouseDown(int x, int y);
  void StaticTextVersion1_Open();

 private:
  void BindEvents();
};
