#pragma once
// The menu bar: File with Quit, Edit with the editing items and the two application items, an empty Help.
#include "platform/controls/MenuBar.h"

class Menu : public platform::MenuBar {
 public:
  Menu();

  // The one menu bar of the run, built on first use.
  static Menu& Instance();
  static void Release();

 private:
  void Untitled1();
  void Untitled2();
  void Untitled4();
};
