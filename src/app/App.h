#pragma once
// The application object: one per run; it lists the files that the system asks it to open.
#include "platform/desktop/Application.h"

class App : public platform::Application {
 public:
  App();

  void Event_OpenDocument(platform::FolderItemPtr item);
  void handlefiledrop(platform::FolderItemPtr item);
};

// The registered application object.
App& TheApp();
