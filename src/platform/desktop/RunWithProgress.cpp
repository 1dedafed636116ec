#include "platform/desktop/RunWithProgress.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/desktop/Application.h"
#include "platform/desktop/ProgressRun.h"
#include "platform/desktop/ProgressWindow.h"
#include "platform/desktop/Yield.h"

namespace platform {
namespace {

constexpr int kRefreshMs = 50;

// What the worker reports and the window reads; a worker left to end alone keeps it alive.
struct Shared {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> finished{false};
  std::stop_source stop;
};

}  // namespace

bool RunWithProgress(const std::string& label, const ProgressWork& work, WhenStopped whenStopped) {
  ProgressRun run;
  ProgressWindow& window = ProgressRun::Window();
  if (Quitting() || window.Cancelled()) return false;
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
  QEventLoop loop;
  window.Begin(label, [&] {
    shared->stop.request_stop();
    if (whenStopped == WhenStopped::LeaveWork) loop.quit();
  });
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    window.Follow(shared->done, shared->total);
    if (shared->finished) loop.quit();
  });
  refresh.start(kRefreshMs);
  loop.exec();
  window.End();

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
