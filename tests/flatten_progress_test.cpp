// The progress dialog of a movie's work: it names the file as it reads, follows the worker while the event
// loop keeps running, and its Cancel, Ctrl+Q and a quit of the application stop the work: work that writes
// is waited for, work that only reads is left to end alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/desktop/Application.h"
#include "platform/desktop/FlattenProgressDialog.h"
#include "support/ModalAnswer.h"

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

QPushButton* CancelButton(QProgressDialog* dialog) { return dialog->findChild<QPushButton*>(); }

TEST(FlattenProgress, CancelStopsTheWorkThatIsWaitedForWhileTheLoopKeepsRunning) {
  HeldWork work;
  int ticks = 0;
  QTimer busy;
  QObject::connect(&busy, &QTimer::timeout, [&ticks] { ++ticks; });
  busy.start(10);
  AnswerNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
    QTRY_VERIFY(ticks > 3);
    CancelButton(dialog)->click();
  });
  const bool ended = RunWithProgress(
      "Flattening clip.mp4", [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
      WhenStopped::WaitForWork);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(work.ended);
  EXPECT_TRUE(work.sawStop);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(FlattenProgress, FinishedWorkClosesTheDialogAfterShowingItsProgress) {
  HeldWork work;
  int shown = -1;
  AnswerNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
    QTRY_COMPARE(dialog->value(), 250);  // 1 of 4
    shown = dialog->value();
    work.LetGo();
  });
  EXPECT_TRUE(RunWithProgress(
      "Flattening clip.mp4", [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
      WhenStopped::WaitForWork));
  EXPECT_EQ(shown, 250);
  EXPECT_FALSE(work.sawStop);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(FlattenProgress, LabelShowsMarkupAndEntitiesAsTheyRead) {
  for (const char* name : {"<b>clip<i>.mov", "a&lt;b.mp4", "two\rlines.mov"}) {
    QLabel* label = nullptr;
    QString shown;
    AnswerNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
      label = dialog->findChild<QLabel*>();
      shown = dialog->labelText();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
      dialog->cancel();
    });
    HeldWork work;
    RunWithProgress(
        std::string("Opening ") + name,
        [&](std::stop_token stop, const ProgressCallback& p) { work.Run(stop, p); },
        WhenStopped::WaitForWork);
    EXPECT_EQ(shown, QString::fromUtf8(std::string("Opening ") + name).replace('\r', '\n'));
  }
}

TEST(FlattenProgress, CancelReturnsAtOnceFromWorkThatIsLeftToEndAlone) {
  auto work = std::make_shared<HeldWork>();
  AnswerNextModal<QProgressDialog>([](QProgressDialog* dialog) { CancelButton(dialog)->click(); });
  // The work ignores the stop and stays held: only the test lets it go, after the dialog has returned.
  const bool ended = RunWithProgress(
      "Opening clip.mp4",
      [work](std::stop_token, const ProgressCallback& p) { work->Run(std::stop_token(), p); },
      WhenStopped::LeaveWork);
  EXPECT_FALSE(ended);
  EXPECT_FALSE(work->ended);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  work->LetGo();
  QTRY_VERIFY(work->ended);
}

// Qt's quit ends the loops only while the application's event loop runs, as it always does in the program.
TEST(FlattenProgress, QuitStopsTheWorkAndWaitsForItBeforeReturning) {
  struct Case {
    const char* how;
    std::function<void(QProgressDialog*)> quit;
  };
  const Case cases[] = {
      {"Quit", [](QProgressDialog*) { platform::Quit(0); }},
      {"Ctrl+Q",
       [](QProgressDialog* dialog) {
         dialog->activateWindow();
         QTRY_VERIFY(dialog->isActiveWindow());
         QTest::keyClick(dialog->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HeldWork work;
    bool ended = true;
    bool quitting = false;
    AnswerNextModal<QProgressDialog>(c.quit);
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

TEST(FlattenProgress, NoWorkStartsOnceTheApplicationIsQuitting) {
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
