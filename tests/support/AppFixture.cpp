/*
 * Builds the program's start-up once per process and clears away every test's windows afterwards.
 */
#include "support/AppFixture.h"

#include <QApplication>
#include <QTest>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/Menu.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/desktop/Application.h"

void AppFixture::SetUpTestSuite() {
  if (platform::Application::Instance()) return;
  FileTypes::Build();
  auto* app = new App;
  app->SetMenuBar(&Menu::Instance());
  platform::Application::Register(app);
}

void AppFixture::TearDown() {
  platform::Window::ReleaseAll();
  // Handles the events queued by the release before the next test begins.
  QTest::qWait(0);
}

Window1& AppFixture::Main() { return Window1::Instance(); }
