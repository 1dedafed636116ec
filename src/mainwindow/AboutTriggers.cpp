// The main window's two ways to the About window: its banner and the "About Kestrune ..." item.
#include "mainwindow/Window1.h"
#include "windows/AboutBox.h"

bool Window1::Canvas1_MouseDown(int, int) {
  AboutBox::Instance().Show();
  return false;
}

bool Window1::_AboutKestrune_Action() {
  AboutBox::Instance().Show();
  return false;
}
