/*
 * Sends the system's open-document requests to the main window's file list: each item becomes a
 * new row, and then the counter label is refreshed.
 */
#include "app/App.h"

#include "mainwindow/Window1.h"
#include "platform/controls/StaticText.h"

App::App() {
  OpenDocumentEvent = [this](platform::FolderItemPtr item) { Event_OpenDocument(std::move(item)); };
}

void App::Event_OpenDocument(platform::FolderItemPtr item) { handlefiledrop(std::move(item)); }

void App::handlefiledrop(platform::FolderItemPtr item) {
  Window1& window = Window1::Instance();
  window.AddFileRow(*item);
  window.Get<platform::StaticText>("StaticText2").SetText(window.howmuchmovie());
}

// A reference dynamic_cast throws std::bad_cast if the registered application object is not an
// App.
App& TheApp() { return dynamic_cast<App&>(*platform::Application::Instance()); }
