// The menu bar: its menus and items as built, one bar shared by the application and the main window,
// the About item enabled by the main window's enable pass, Quit ending the run.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "app/App.h"
#include "app/Menu.h"
#include "support/AppFixture.h"

namespace {

// One expected menu item: its object name, its text, its shortcut in portable text, its
// auto-enable flag, and whether it is a platform::AppleMenuItem.
struct Entry {
  const char* name;
  const char* text;
  const char* shortcut;  // as the platform shows it
  bool autoEnable;
  bool apple;
};

// The Edit menu's items in order. The "-" entry with no shortcut is the separator checked after
// the loop.
const Entry kEdit[] = {
    {"EditUndo", "Undo", "Ctrl+Z", false, false},
    {"UntitledMenu1", "-", "", false, false},
    {"EditCut", "Cut", "Ctrl+X", false, false},
    {"EditCopy", "Copy", "Ctrl+C", false, false},
    {"EditPaste", "Paste", "Ctrl+V", false, false},
    {"EditClear", "Clear", "", false, false},
    {"AboutKestrune", "About Kestrune ...", "Ctrl+I", false, true},
    {"Updates", "Check for Updates...", "", true, true},
};

using MenuBarTest = AppFixture;

TEST_F(MenuBarTest, BarHoldsFileEditAndAnEmptyHelp) {
  Menu& bar = Menu::Instance();
  ASSERT_EQ(bar.Count(), 3u);
  EXPECT_EQ(bar.Item(0).Name(), "UntitledMenu2");
  EXPECT_EQ(bar.Item(0).Text(), "File");
  EXPECT_EQ(bar.Item(1).Name(), "UntitledMenu0");
  EXPECT_EQ(bar.Item(1).Text(), "Edit");
  EXPECT_EQ(bar.Item(2).Name(), "HelpMenu");
  EXPECT_EQ(bar.Item(2).Text(), "Help");
  // The Help menu is present but holds no items.
  EXPECT_EQ(bar.Item(2).Count(), 0u);

  ASSERT_EQ(bar.Item(0).Count(), 1u);
  const auto& quit = bar.Item(0).Item(0);
  EXPECT_EQ(quit.Name(), "FileQuit");
  EXPECT_EQ(quit.Text(), "Quit");
  // Quit must be the platform's QuitMenuItem type, not a plain item that has the same name.
  EXPECT_NE(dynamic_cast<const platform::QuitMenuItem*>(&quit), nullptr);
  EXPECT_EQ(quit.action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(MenuBarTest, EditMenuHasItsEightEntriesInOrder) {
  // Looked up by object name and dereferenced without a check, so a renamed Edit menu crashes this
  // test instead of failing it.
  const platform::MenuItem& edit = *Menu::Instance().Child("UntitledMenu0");
  ASSERT_EQ(edit.Count(), std::size(kEdit));
  for (std::size_t i = 0; i < std::size(kEdit); ++i) {
    const auto& item = edit.Item(i);
    SCOPED_TRACE(kEdit[i].name);
    EXPECT_EQ(item.Name(), kEdit[i].name);
    EXPECT_EQ(item.Text(), kEdit[i].text);
    EXPECT_EQ(item.AutoEnable(), kEdit[i].autoEnable);
    // Portable text gives "Ctrl+Z" whatever the platform's modifier names are, and it gives an
    // empty string when an item has no shortcut.
    EXPECT_EQ(item.action()->shortcut().toString(QKeySequence::PortableText), kEdit[i].shortcut);
    EXPECT_EQ(dynamic_cast<const platform::AppleMenuItem*>(&item) != nullptr, kEdit[i].apple);
  }
  EXPECT_TRUE(edit.Item(1).action()->isSeparator());
}

TEST_F(MenuBarTest, ApplicationAndMainWindowShareOneBar) {
  EXPECT_EQ(TheApp().GetMenuBar(), &Menu::Instance());
  EXPECT_EQ(Main().GetMenuBar(), &Menu::Instance());
  // Finding the shared bar's widget among the main window's children shows that the window hosts
  // the very bar the application owns.
  EXPECT_EQ(Main().widget()->findChild<QMenuBar*>(), Menu::Instance().widget());
}

TEST_F(MenuBarTest, EnablePassEnablesAboutAndLeavesEditingItemsOff) {
  Main();
  auto* about = Menu::Instance().Lookup("AboutKestrune");
  // About is disabled first, so its being enabled afterwards can only come from the enable pass.
  about->SetEnabled(false);
  // Emitting the Edit menu's aboutToShow starts the main window's enable pass, which is why Main()
  // is created first.
  emit Menu::Instance().Child("UntitledMenu0")->menu()->aboutToShow();
  EXPECT_TRUE(about->Enabled());
  EXPECT_TRUE(Menu::Instance().Lookup("Updates")->Enabled());
  EXPECT_TRUE(Menu::Instance().Lookup("FileQuit")->Enabled());
  for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
    EXPECT_FALSE(Menu::Instance().Lookup(name)->Enabled()) << name;
}

TEST_F(MenuBarTest, QuitEndsTheRunWithStatusZero) {
  Main();
  // Triggering Quit is queued so that it happens inside exec, and exec's return value of 0 is the
  // run's status.
  QTimer::singleShot(0, [] { Menu::Instance().Lookup("FileQuit")->action()->trigger(); });
  EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
