// The run's progress window under a real window system, an X display with a window manager of the test's
// own (support/with-display): while another program has the focus, the window shows without taking it, and it
// comes to the front once the user comes back to Kestrune.
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include "app/App.h"
#include "platform/desktop/ProgressWindow.h"
#include "support/AppFixture.h"
#include "support/MediaFixtures.h"
#include "support/ProgressWindowWatch.h"
#include "support/WorkGate.h"

using namespace std::chrono_literals;
using testsupport::TempDir;

namespace {

// The window that the window manager calls active, as `xprop` reads it from the root window.
unsigned long ActiveWindow() {
  const std::string out = testsupport::Run({"xprop", "-root", "_NET_ACTIVE_WINDOW"}).out;
  const auto hash = out.find('#');
  return hash == std::string::npos ? 0 : std::stoul(out.substr(hash + 1), nullptr, 16);
}

bool KestruneActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

class ProgressFocusTest : public AppFixture {
 protected:
  void SetUp() override { platform::SetProgressWindowDelay(0ms); }
  void TearDown() override {
    other_.kill();
    other_.waitForFinished();
    AppFixture::TearDown();
  }
  // Another program takes the focus, as a window manager gives it to a window that comes up.
  bool AnotherProgramTakesTheFocus() {
    other_.start("xmessage", {"-geometry", "300x100+600+500", "another program"});
    return QTest::qWaitFor([] { return !KestruneActive(); }, 10000);
  }

  QProcess other_;
};

TEST_F(ProgressFocusTest, WindowLeavesTheFocusToAnotherProgramAndComesUpWhenTheUserComesBack) {
  TempDir sources, saves;
  testsupport::MakeTestMovie(sources / "clip.mp4");
  Main().DestinationFolder = platform::GetFolderItem(saves.path().string());
  TheApp().handlefiledrop(platform::GetFolderItem((sources / "clip.mp4").string()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Main().widget()->isActiveWindow(); }, 10000));
  ASSERT_TRUE(AnotherProgramTakesTheFocus());

  bool exposed = false, tookFocus = true, cameUp = false;
  unsigned long activeThen = 0, progressId = 0;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(WorkGate::At::Flattening, "clip.mp4", [&] {
    QDialog* window = ProgressWindowWatch::Find();
    progressId = window->winId();
    exposed = QTest::qWaitFor([window] { return window->windowHandle()->isExposed(); }, 10000);
    // The window manager decided on the focus when it mapped the window; xprop's reply follows that.
    activeThen = ActiveWindow();
    QCoreApplication::processEvents();
    tookFocus = window->isActiveWindow() || KestruneActive();
    // The user comes back to Kestrune's main window, as a click on it or a task bar would bring it.
    testsupport::Run({"xdotool", "windowactivate", std::to_string(Main().widget()->winId())});
    cameUp = QTest::qWaitFor([window] { return window->isActiveWindow(); }, 10000);
    gate->LetGo();
  });
  Main().FlattenMovies();
  EXPECT_TRUE(gate->Held());
  EXPECT_TRUE(exposed);
  EXPECT_FALSE(tookFocus);
  EXPECT_NE(activeThen, progressId);
  EXPECT_NE(activeThen, static_cast<unsigned long>(Main().widget()->winId()));
  EXPECT_TRUE(cameUp);
}

}  // namespace
