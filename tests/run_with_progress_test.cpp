// A movie's work under its progress window: the window names the file as it reads and follows the worker
// while the event loop keeps running, and its Cancel, Ctrl+Q and a quit of the application stop the work:
// work that writes is waited for, work that only reads is left to end alone. Work outside a run is a run of
// its own, with a window that goes when the work ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/desktop/Application.h"
#include "platform/desktop/ProgressWindow.h"
#include "platform/desktop/RunWithProgress.h"
#include "support/ProgressWindowWatch.h"

using platform::RunWithProgress;
using platform::WhenStopped;
using platform::movie::ProgressCallback;

namespace {

// Work held until the test lets it go or the work is stopped; what it saw is kept for the test.
struct HeldWork {
  std::mutex mutex;
  std::condition_variable_any wake;
  bool letGo = false;
  std::atomic<bool> sawStop{false};
  std::atomic<bool> ended{false};

  void Run(std::stop_token stop, const ProgressCallback& progress) {
    progress(1, 4);
    std::unique_lock lock(mutex);
    wake.wait(lock, stop, [this] { return letGo; });
    sawStop = !progress(2, 4);
    ended = true;
  }
  void LetGo() {
    std::lock_guard lock(mutex);
    letGo = true;
    wake.notify_all();
  }
};

// Runs the action on the progress window once it shows, as a user would.
void AnswerProgressWindow(std::function<void(QDialog*)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    QDialog* window = ProgressWindowWatch::Find();
    if (!window || !window->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    answer(window);
  });
  poll->start(10);
}

QPushButton* CancelButton(QDialog* window) { return ProgressWindowWatch::CancelButton(window); }

class RunWithProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetProgressWindowDelay(std::chrono::milliseconds(0)); }
};

TEST_F(RunWithProgressTest, CancelStopsTheWorkThatIsWaitedForWhileTheLoopKeepsRunning) {
  HeldWork work;
  int ticks = 0;
  QTimer busy;
  QObject::connect(&busy, &QTimer::timeout, [&ticks] { ++ticks; });
  busy.start(10);
  AnswerProgressWindow([&](QDialog* dialog) {
    QTRY_VERIFY(ticks > 3);
    CancelButton(dialog)->click();
  });
  const bool ended = RunWithProgress(
      "Flattening clip.mp4", [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
      WhenStopped::WaitForWork);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(work.ended);
  EXPECT_TRUE(work.sawStop);
  EXPECT_EQ(ProgressWindowWatch::Find(), nullptr);
}

TEST_F(RunWithProgressTest, FinishedWorkClosesTheWindowAfterShowingItsProgress) {
  HeldWork work;
  int shown = -1;
  AnswerProgressWindow([&](QDialog* dialog) {
    QProgressBar* bar = dialog->findChild<QProgressBar*>();
    QTRY_COMPARE(bar->value(), 250);  // 1 of 4
    shown = bar->value();
    work.LetGo();
  });
  EXPECT_TRUE(RunWithProgress(
      "Flattening clip.mp4", [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
      WhenStopped::WaitForWork));
  EXPECT_EQ(shown, 250);
  EXPECT_FALSE(work.sawStop);
  EXPECT_EQ(ProgressWindowWatch::Find(), nullptr);
}

TEST_F(RunWithProgressTest, LabelShowsMarkupAndEntitiesAsTheyRead) {
  for (const char* name : {"<b>clip<i>.mov", "a&lt;b.mp4", "two\rlines.mov"}) {
    QLabel* label = nullptr;
    QString shown;
    AnswerProgressWindow([&](QDialog* dialog) {
      label = dialog->findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      shown = label->text();
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
      CancelButton(dialog)->click();
    });
    HeldWork work;
    RunWithProgress(
        std::string("Opening ") + name,
        [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
        WhenStopped::WaitForWork);
    EXPECT_EQ(shown, QString::fromUtf8(std::string("Opening ") + name).replace('\r', '\n'));
  }
}

TEST_F(RunWithProgressTest, CancelReturnsAtOnceFromWorkThatIsLeftToEndAlone) {
  auto work = std::make_shared<HeldWork>();
  AnswerProgressWindow([](QDialog* dialog) { CancelButton(dialog)->click(); });
  // The work ignores the stop and stays held: only the test lets it go, after the dialog has returned.
  const bool ended = RunWithProgress(
      "Opening clip.mp4",
      [work](std::stop_token, const ProgressCallback& p) { work->Run(std::stop_token(), p); },
      WhenStopped::LeaveWork);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(work->ended);
  EXPECT_EQ(ProgressWindowWatch::Find(), nullptr);
  work->LetGo();
  QTRY_VERIFY(work->ended);
}

// Qt's quit ends the loops only while the application's event loop runs, as it always does in the program.
TEST_F(RunWithProgressTest, QuitStopsTheWorkAndWaitsForItBeforeReturning) {
  struct Case {
    const char* how;
    std::function<void(QDialog*)> quit;
  };
  const Case cases[] = {
      {"Quit", [](QDialog*) { platform::Quit(0); }},
      {"Ctrl+Q",
       [](QDialog* dialog) { QVERIFY(PressCtrlQ(dialog)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HeldWork work;
    bool ended = true;
    bool quitting = false;
    AnswerProgressWindow(c.quit);
    QTimer::singleShot(0, [&] {
      ended = RunWithProgress(
          "Flattening clip.mp4", [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
          WhenStopped::WaitForWork);
      quitting = platform::Quitting();
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(quitting);
    EXPECT_TRUE(work.ended);
    EXPECT_TRUE(work.sawStop);
    EXPECT_FALSE(platform::Quitting());
  }
}

TEST_F(RunWithProgressTest, NoWorkStartsOnceTheApplicationIsQuitting) {
  bool started = false;
  bool ended = true;
  QTimer::singleShot(0, [&] {
    platform::Quit(0);
    ended = RunWithProgress(
        "Opening clip.mp4", [&](std::stop_token, const ProgressCallback&) { started = true; },
        WhenStopped::LeaveWork);
  });
  QApplication::exec();
  EXPECT_FALSE(ended);
  EXPECT_FALSE(started);
}

}  // namespace
