/*
 * Runs a flatten on a worker thread while the GUI thread spins a local event loop that updates a
 * modal progress dialog. The two threads talk only through the atomics in Shared. The worker's
 * progress callback stores done and total, and answers whether to continue. A 50 ms timer on the
 * GUI thread scales those values to the dialog, forwards Cancel, and quits the loop once the
 * worker has finished. The worker is joined before its result is returned.
 */
#include "platform/FlattenProgressDialog.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/QtText.h"

namespace platform {
namespace {

// The dialog's range is 0 to kSteps. With done 3 and total 8, the value is 3 * 1000 / 8 = 375.
constexpr int kSteps = 1000;
constexpr int kRefreshMs = 50;

// What the worker reports and the dialog reads.
struct Shared {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> cancelled{false};
  // Set only after result has been assigned; the join before return makes result visible to this
  // thread.
  std::atomic<bool> finished{false};
};

}  // namespace

movie::FlattenResult RunWithProgress(const std::string& fileName, const FlattenWork& work) {
  Shared shared;
  QProgressDialog dialog(QStringLiteral("Flattening \u201c%1\u201d\u2026").arg(ToQt(fileName)),
                         QStringLiteral("Cancel"), 0, kSteps);
  dialog.setObjectName(QStringLiteral("FlattenProgress"));
  dialog.setWindowTitle(QStringLiteral("Kestrune"));
  dialog.setWindowModality(Qt::ApplicationModal);
  // With auto close and auto reset off, reaching the maximum neither hides nor resets the dialog;
  // only the worker's finish ends the wait.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setValue(0);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&shared] { shared.cancelled = true; });

  movie::FlattenResult result;
  std::thread worker([&] {
    result = work([&shared](std::uint64_t done, std::uint64_t total) {
      shared.done = done;
      shared.total = total;
      // The work learns of a cancel only through this return value, on its next progress report.
      return !shared.cancelled.load();
    });
    shared.finished = true;
  });

  QEventLoop loop;
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    // A total of 0 skips the update, avoiding a division by zero. The min clamps the value when
    // done exceeds total.
    if (const std::uint64_t total = shared.total; total > 0)
      dialog.setValue(int(std::min<std::uint64_t>(kSteps, shared.done * kSteps / total)));
    if (dialog.wasCanceled()) shared.cancelled = true;
    if (shared.finished) loop.quit();
  });
  refresh.start(kRefreshMs);
  dialog.show();
  // Blocks here, with events still delivered, until a timer tick sees finished.
  loop.exec();
  worker.join();
  return result;
}

}  // namespace platform
