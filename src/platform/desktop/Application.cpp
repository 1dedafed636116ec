/*
 * Holds the registered application object, the version values built into the program, and a
 * Runtime that owns the QApplication and the DocumentService for one run. Guard runs start-up
 * steps unless the start's files went to an already running instance. RunEventLoop queues
 * DocumentService::Start so that the start's files become OpenDocument events once the loop runs.
 * Quit sets a flag that Quitting reports until Qt's aboutToQuit clears it, and the free functions
 * wrap Qt's modal boxes, event pumping and cursor position.
 */
#include "platform/desktop/Application.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <exception>

#include "BuildInfo.h"
#include "platform/controls/QtText.h"
#include "platform/desktop/DocumentService.h"
#include "platform/desktop/ResourceFork.h"
#include "platform/desktop/TerminationSignals.h"
#include "platform/desktop/Yield.h"

namespace platform {
namespace {

// The destructor clears this only while it still points at the object being destroyed, so a newer
// registration survives an older object's end.
Application* registered = nullptr;
// Set by the first Quit and cleared by a one-shot aboutToQuit connection, so repeated Quit calls
// add only one connection.
bool quitting = false;

}  // namespace

Application::Application() = default;
Application::~Application() {
  if (registered == this) registered = nullptr;
}

Application* Application::Instance() { return registered; }
void Application::Register(Application* application) { registered = application; }

int Application::MajorVersion() const { return build::kMajorVersion; }
int Application::MinorVersion() const { return build::kMinorVersion; }
int Application::BugVersion() const { return build::kBugVersion; }
std::string Application::ShortVersion() const { return build::kShortVersion; }
std::string Application::LongVersion() const { return build::kLongVersion; }

ResourceFork& Application::GetResourceFork() const { return ResourceFork::Application(); }

struct Runtime::Toolkit {
  // The app member is declared before documents, so QApplication exists when DocumentService is
  // built and reads arguments(); mid(1) drops the program's own path. Destruction runs in reverse,
  // so the service unregisters while the application still exists.
  Toolkit(int& argc, char** argv) : app(argc, argv), documents(QCoreApplication::arguments().mid(1)) {}
  QApplication app;
  DocumentService documents;
};

Runtime::Runtime(int& argc, char** argv) : toolkit_(std::make_unique<Toolkit>(argc, argv)) {
  QApplication::setApplicationName(QStringLiteral("Kestrune"));
  QApplication::setApplicationVersion(QString::fromUtf8(build::kShortVersion));
  QApplication::setDesktopFileName(QStringLiteral("kestrune"));
  // Only the program's own Quit ends the run, as closing the main window does.
  QApplication::setQuitOnLastWindowClosed(false);
  QuitOnTerminationSignals();
}

Runtime::~Runtime() = default;

void Runtime::Guard(const std::function<void()>& steps) {
  // A start whose files were handed to a running instance runs none of its steps.
  if (toolkit_->documents.HandedOff()) return;
  try {
    steps();
  } catch (const std::exception& error) {
    // The exception's text is shown in a critical box, the exit status becomes 1, and control
    // returns to the caller.
    QMessageBox::critical(
        nullptr, QStringLiteral("Kestrune"),
        QStringLiteral("An unexpected error occurred: %1").arg(QString::fromUtf8(error.what())));
    exitStatus_ = 1;
  }
}

void Runtime::RunEventLoop() {
  // A zero-delay timer fires only once exec has started, so the start's files are raised from
  // inside the running loop.
  QTimer::singleShot(0, &toolkit_->documents, &DocumentService::Start);
  // The loop's return value replaces any status that Guard set earlier.
  exitStatus_ = QApplication::exec();
}

void Quit(int exitCode) {
  if (!quitting) {
    quitting = true;
    // Qt's own quit holds as long, and tells when it is over by aboutToQuit.
    QObject::connect(
        qApp, &QCoreApplication::aboutToQuit, qApp, [] { quitting = false; }, Qt::SingleShotConnection);
  }
  QCoreApplication::exit(exitCode);
}

bool Quitting() {
  // A pending termination signal becomes Quit(0) at the next check, which is how modal loops
  // polling this come to end.
  if (TakeTerminationSignal()) Quit(0);
  return quitting;
}

void DoEvents() {
  YieldScope yielding;
  QCoreApplication::processEvents();
}

// File names and the engine's messages are shown as they read, never as markup.
void MsgBox(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kestrune"), ToQtLines(text), QMessageBox::Ok);
  // Plain text keeps characters such as '<' in file names from being read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

FolderItemPtr SelectFolder() {
  QFileDialog dialog;
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(QDir::homePath());
  // Cancel, or an accepted dialog with nothing selected, gives null.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
  return GetFolderItem(FromQt(dialog.selectedFiles().first()));
}

// Each call reads the cursor afresh, so X and Y read one after the other can come from different
// positions if the mouse moves.
int MouseX() { return QCursor::pos().x(); }
int MouseY() { return QCursor::pos().y(); }

}  // namespace platform
