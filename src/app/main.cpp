// Start-up: the file types, the application object with its menu bar, the main window, then the event loop.
#include <memory>

#include "app/App.h"
#include "app/FileTypes.h"
#include "app/Menu.h"
#include "mainwindow/BannerPicture.h"
#include "mainwindow/Window1.h"
#include "platform/desktop/Application.h"

int main(int argc, char** argv) {
  platform::Runtime runtime(argc, argv);
  std::unique_ptr<App> app;
  runtime.Guard([&] {
    FileTypes::Build();
    app = std::make_unique<App>();
    app->SetMenuBar(&Menu::Instance());
    platform::Application::Register(app.get());
    Window1::Instance();
    runtime.RunEventLoop();
  });
  ReleaseKestrune_banner2006_01();
  platform::Window::ReleaseAll();
  FileTypes::Release();
  Menu::Release();
  platform::Application::Register(nullptr);
  app.reset();
  return runtime.Shutdown();
}
