#pragma once
// Start-up as the program does it (file types, the application object with its menu bar), for tests of the
// program's windows; each test gets a fresh main window and the windows it opened are gone afterwards.
// Closing the main window quits; once Quit has run, every modal loop returns at once until the next
// QApplication::exec(), so a test that closes the main window runs exec() itself.
#include <gtest/gtest.h>

#include "mainwindow/Window1.h"

class AppFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void TearDown() override;

  // The main window, created on first use in each test.
  Window1& Main();
};
