// The flatten's progress dialog: it names the file, follows the worker's progress while the event loop keeps
// running, and its Cancel button reaches the worker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/FlattenProgressDialog.h"
#include "support/ModalAnswer.h"

using platform::movie::FlattenResult;
using platform::movie::ProgressCallback;

namespace {

// Work that reports progress until it is told to stop, as the engine does, or until it runs out of steps.
FlattenResult SlowWork(const ProgressCallback& progress, std::atomic<int>& steps, int maxSteps) {
  for (; steps < maxSteps; ++steps) {
    if (!progress(std::uint64_t(steps), std::uint64_t(maxSteps))) return FlattenResult::Cancelled();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return FlattenResult::Done();
}

TEST(FlattenProgress, CancelStopsTheWorkAndTheLoopKeptRunningMeanwhile) {
  std::atomic<int> steps = 0;
  int ticks = 0;
  QTimer busy;
  QObject::connect(&busy, &QTimer::timeout, [&ticks] { ++ticks; });
  busy.start(10);
  QString label;
  AnswerNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
    label = dialog->labelText();
    QTimer::singleShot(100, dialog, [dialog] { dialog->findChild<QPushButton*>()->click(); });
  });
  const FlattenResult result = platform::RunWithProgress(
      "été clip.mp4", [&](const ProgressCallback& progress) { return SlowWork(progress, steps, 1'000'000); });
  EXPECT_EQ(result.status, FlattenResult::Status::Cancelled);
  EXPECT_LT(steps, 1'000'000);
  EXPECT_TRUE(label.contains(QString::fromUtf8("été clip.mp4"))) << label.toStdString();
  EXPECT_GT(ticks, 3);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(FlattenProgress, FinishedWorkClosesTheDialogWithItsResult) {
  std::atomic<int> steps = 0;
  const FlattenResult result = platform::RunWithProgress(
      "clip.mp4", [&](const ProgressCallback& progress) { return SlowWork(progress, steps, 20); });
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
