#include "app/App.h"

#include "mainwindow/Window1.h"
#include "platform/Listbox.h"
#include "platform/StaticText.h"

App::App() {
  OpenDocumentEvent = [this](platform::FolderItemPtr item) { Event_OpenDocument(std::move(item)); };
}

void App::Event_OpenDocument(platform::FolderItemPtr item) { handlefiledrop(std::move(item)); }

void App::handlefiledrop(platform::FolderItemPtr item) {
  platform::Listbox& list = Window1::Instance().Get<platform::Listbox>("ListBox1");
  list.AddRow(item->Name());
  const int r = list.ListCount() - 1;
  list.SetCell(r, 0, item->Name());
  list.SetCell(r, 1, item->AbsolutePath());
  Window1::Instance().Get<platform::StaticText>("StaticText2").SetText(Window1::Instance().howmuchmovie());
}

App& TheApp() { return dynamic_cast<App&>(*platform::Application::Instance()); }
