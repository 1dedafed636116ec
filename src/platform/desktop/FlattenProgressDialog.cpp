#include "platform/desktop/FlattenProgressDialog.h"

#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QProgressDialog>
#include <QShortcut>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/controls/QtText.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Yield.h"

namespace platform {
namespace {

constexpr int kSteps = 1000;
constexpr int kRefreshMs = 50;

// What the worker reports and the dialog reads; a worker left to end alone keeps it alive.
struct Shared {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> finished{false};
  std::stop_source stop;
};

// Busy until the work reports its size; the label is plain text, whatever characters a file name holds.
void SetUp(QProgressDialog& dialog, const std::string& label) {
  dialog.setObjectName(QStringLiteral("FlattenProgress"));
  dialog.setWindowTitle(QStringLiteral("Kestrune"));
  auto* text = new QLabel(&dialog);
  text->setTextFormat(Qt::PlainText);
  dialog.setLabel(text);
  dialog.setLabelText(ToQtLines(label));
  dialog.setCancelButtonText(QStringLiteral("Cancel"));
  dialog.setRange(0, 0);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
}

void ShowProgress(QProgressDialog& dialog, const Shared& shared) {
  const std::uint64_t total = shared.total;
  if (total == 0) return;
  if (dialog.maximum() != kSteps) dialog.setRange(0, kSteps);
  dialog.setValue(int(std::min<std::uint64_t>(kSteps, shared.done * kSteps / total)));
}

}  // namespace

bool RunWithProgress(const std::string& label, const ProgressWork& work, WhenStopped whenStopped) {
  if (Quitting()) return false;
  auto shared = std::make_shared<Shared>();
  std::thread worker([shared, work] {
    work(shared->stop.get_token(), [&shared](std::uint64_t done, std::uint64_t total) {
      shared->done = done;
      shared->total = total;
      return !shared->stop.stop_requested();
    });
    shared->finished = true;
  });

  // The handler that waits here must outlive whatever the event loop does meanwhile, a closed window too.
  YieldScope waiting;
  QProgressDialog dialog;
  SetUp(dialog, label);
  QEventLoop loop;
  auto cancel = [&] {
    shared->stop.request_stop();
    if (whenStopped == WhenStopped::LeaveWork) loop.quit();
  };
  QObject::connect(&dialog, &QProgressDialog::canceled, cancel);
  // The modal dialog keeps the menu bar's Quit out of reach; its shortcut works here too.
  QShortcut quit(QKeySequence(Qt::CTRL | Qt::Key_Q), &dialog);
  QObject::connect(&quit, &QShortcut::activated, [] { Quit(0); });
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    ShowProgress(dialog, *shared);
    if (dialog.wasCanceled()) cancel();  // cancel() of the dialog itself says so only here
    if (shared->finished) loop.quit();
  });
  refresh.start(kRefreshMs);
  dialog.show();
  loop.exec();

  // The loop ends before the work only when the work is stopped: by Cancel, or by a quit, which ends every
  // loop.
  if (!shared->finished) shared->stop.request_stop();
  if (whenStopped == WhenStopped::WaitForWork || shared->finished)
    worker.join();
  else
    worker.detach();
  return !shared->stop.stop_requested();
}

}  // namespace platform
