#include "platform/desktop/FileWork.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <stop_token>
#include <thread>

#include "platform/desktop/Application.h"
#include "platform/desktop/InputHold.h"
#include "platform/desktop/MovieWorkHooks.h"
#include "platform/desktop/ProgressRun.h"
#include "platform/desktop/ProgressWindow.h"
#include "platform/desktop/Yield.h"
#include "platform/movie/io/UniqueFd.h"

namespace platform {
namespace {

// Shared with the worker, which a quit leaves behind. The worker tells of its end by the eventfd, which needs
// nothing of the toolkit, that may be gone by then.
struct Shared {
  movie::UniqueFd ended{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  std::stop_source stop;
};

}  // namespace

bool RunFileWork(const std::string& about, std::function<void()> work) {
  if (Quitting()) return false;
  auto shared = std::make_shared<Shared>();
  if (!shared->ended) {
    work();  // no descriptor left to wait by: the work is done here, as it always was
    return true;
  }
  std::thread worker([shared, about, work = std::move(work), hook = CurrentMovieWorkHooks().fileWork] {
    const std::stop_token stop = shared->stop.get_token();
    if (hook) hook(stop, about);
    if (!stop.stop_requested()) work();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(shared->ended.get(), &one, sizeof one);
  });

  {
    // The handler that waits here must outlive whatever the event loop does meanwhile.
    YieldScope waiting;
    // The run's progress window, when it has one, still takes its Cancel.
    const ProgressWindow* window = ProgressRun::Existing();
    InputHold hold(window ? window->widget() : nullptr);
    QEventLoop loop;
    QSocketNotifier ended(shared->ended.get(), QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    // Only the work's end or a quit, which ends every loop, ends this one.
    loop.exec();
  }

  std::uint64_t count = 0;
  if (::read(shared->ended.get(), &count, sizeof count) == sizeof count) {
    worker.join();
    return true;
  }
  // A worker held in a system call must not keep the program from ending: it is left to end alone.
  shared->stop.request_stop();
  worker.detach();
  return false;
}

}  // namespace platform
