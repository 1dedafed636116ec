/*
 * Builds the menu bar once per process and keeps it in a function-local unique_ptr. Instance
 * creates it on the first call, and the constructor appends the File, Edit and Help menus in that
 * order. Release destroys it, so a later Instance call would build a new one.
 */
#include "app/Menu.h"

#include <memory>

using platform::AppleMenuItem;
using platform::MenuItem;
using platform::QuitMenuItem;

namespace {

std::unique_ptr<Menu>& TheMenu() {
  static std::unique_ptr<Menu> menu;
  return menu;
}

// One builder for every item. The item class is a template parameter, so Quit and the application
// items get their own platform subclasses. A null shortcut sets none, while an empty string is
// still passed on.
template <class Item>
std::unique_ptr<MenuItem> Make(const char* name, bool autoEnable, const char* text, const char* shortcut) {
  auto item = std::make_unique<Item>();
  item->SetName(name);
  item->SetAutoEnable(autoEnable);
  item->SetText(text);
  if (shortcut) item->SetKeyboardShortcut(shortcut);
  return item;
}

}  // namespace

Menu::Menu() {
  Untitled1();
  Untitled2();
  Untitled4();
}

Menu& Menu::Instance() {
  if (!TheMenu()) TheMenu() = std::make_unique<Menu>();
  return *TheMenu();
}

void Menu::Release() { TheMenu().reset(); }

void Menu::Untitled1() {
  Append(Make<MenuItem>("UntitledMenu2", false, "File", ""));
  // Child finds the File menu by the name it was just appended under, so the two strings must
  // match.
  Child("UntitledMenu2")->Append(Make<QuitMenuItem>("FileQuit", true, "Quit", "Cmd+Q"));
}

void Menu::Untitled2() {
  Append(Make<MenuItem>("UntitledMenu0", false, "Edit", ""));
  MenuItem& edit = *Child("UntitledMenu0");
  edit.Append(Make<MenuItem>("EditUndo", false, "Undo", "Cmd+Z"));
  // The separator is the only item built with a null shortcut.
  edit.Append(Make<MenuItem>("UntitledMenu1", false, "-", nullptr));
  edit.Append(Make<MenuItem>("EditCut", false, "Cut", "Cmd+X"));
  edit.Append(Make<MenuItem>("EditCopy", false, "Copy", "Cmd+C"));
  edit.Append(Make<MenuItem>("EditPaste", false, "Paste", "Cmd+V"));
  edit.Append(Make<MenuItem>("EditClear", false, "Clear", ""));
  edit.Append(Make<AppleMenuItem>("AboutKestrune", false, "About Kestrune ...", "Cmd+I"));
  edit.Append(Make<AppleMenuItem>("Updates", true, "Check for Updates...", ""));
}

void Menu::Untitled4() { Append(Make<MenuItem>("HelpMenu", true, "Help", "")); }
