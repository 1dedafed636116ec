#pragma once
// The application object, the run time around the event loop, and the framework's global operations.
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/FolderItem.h"

namespace platform {

class MenuBar;
class ResourceFork;

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The registered application object; null before registration.
  static Application* Instance();
  static void Register(Application* application);

  MenuBar* GetMenuBar() const { return menuBar_; }
  void SetMenuBar(MenuBar* menuBar) { menuBar_ = menuBar; }

  // The version information built into the application.
  int MajorVersion() const;
  int MinorVersion() const;
  int BugVersion() const;
  std::string ShortVersion() const;
  std::string LongVersion() const;

  ResourceFork& GetResourceFork() const;

  // A file that the system hands to the application to open: those a start is given, once the event loop
  // runs, and those a later start hands over while this one runs.
  std::function<void(FolderItemPtr)> OpenDocumentEvent;

 private:
  MenuBar* menuBar_ = nullptr;
};

// Owns the toolkit for one run of the program: start-up, the event loop and the exit status.
class Runtime {
 public:
  Runtime(int& argc, char** argv);
  ~Runtime();

  // Runs a step of start-up or the event loop; an exception that escapes it goes to the unhandled-exception
  // handler, and the run goes on. A start that handed its files to a running Kestrune runs no steps.
  void Guard(const std::function<void()>& steps);
  // Runs the event loop until the application quits; the files the start was given are opened first.
  void RunEventLoop();
  // The run's exit status.
  int Shutdown() const { return exitStatus_; }

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
  int exitStatus_ = 0;
};

// Ends the event loop; the run then exits with this code.
void Quit(int exitCode = 0);
// True from a Quit until the event loop has returned: every modal loop meanwhile returns at once.
bool Quitting();
// Handles pending events, then returns.
void DoEvents();
// A modal message box with an OK button.
void MsgBox(const std::string& text);
// The modal folder chooser: the chosen folder, or null when the user cancels.
FolderItemPtr SelectFolder();
// The mouse's position on the screen.
int MouseX();
int MouseY();

}  // namespace platform
