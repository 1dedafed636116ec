#include "app/App.h"

App::App() {
  OpenDocumentEvent = [this](platform::FolderItemPtr item) { Event_OpenDocument(std::move(item)); };
}

void App::Event_OpenDocument(platform::FolderItemPtr item) { handlefiledrop(std::move(item)); }

void App::handlefiledrop(platform::FolderItemPtr) {}

App& TheApp() { return dynamic_cast<App&>(*platform::Application::Instance()); }
