/*
 * Ties a movie::Movie to the progress machinery. Flatten resolves the destination's holding folder
 * and writes through movie FlattenTo, either directly or on RunWithProgress's worker with the test
 * hooks. On success it pins the destination to the saved file. OpenEditableMovie runs Movie::Open
 * on a worker that owns copies of everything it uses, and wraps the result.
 */
#include "platform/desktop/EditableMovie.h"

#include "platform/desktop/MovieWorkHooks.h"
#include "platform/desktop/RunWithProgress.h"
#include "platform/movie/Movie.h"
#include "platform/movie/io/SaveFailure.h"
#include "platform/movie/io/UniqueFd.h"

namespace platform {
namespace {

// "Opening “clip.mp4”…"
std::string Label(const char* verb, const std::string& fileName) {
  // Curly quotes around the name and a trailing ellipsis.
  return std::string(verb) + " \u201c" + fileName + "\u201d\u2026";
}

}  // namespace

EditableMovie::EditableMovie(std::string sourceName, std::unique_ptr<movie::Movie> movie)
    : sourceName_(std::move(sourceName)), movie_(std::move(movie)) {}

EditableMovie::~EditableMovie() = default;

// The two unnamed flags, resourceFork and fastStart, are not read.
movie::FlattenResult EditableMovie::Flatten(FolderItem& destination, bool, bool, bool showProgress) {
  std::error_code unopened;
  const OpenFolder folder = destination.Holder(unopened);
  // The failure names the source, the destination's folder and the numeric error from opening it.
  if (!folder)
    return movie::FlattenResult::Failed(
        movie::CouldNotSave(sourceName_, destination.path().parent_path(), unopened.value()));
  const movie::SaveTarget target{folder->get(), destination.Name(), destination.path().parent_path()};
  movie::FileId saved;
  // Starts as Cancelled, so if the progress run ends before the worker assigns a result, the
  // flatten reports a cancel.
  movie::FlattenResult result = movie::FlattenResult::Cancelled();
  if (!showProgress) {
    result = movie_->FlattenTo(target, {}, &saved);
  } else {
    RunWithProgress(
        Label("Flattening", sourceName_),
        [&, hooks = CurrentMovieWorkHooks()](std::stop_token stop, const movie::ProgressCallback& progress) {
          result = movie_->FlattenTo(
              target,
              [&](std::uint64_t done, std::uint64_t total) {
                if (hooks.flattening) hooks.flattening(stop, sourceName_, done);
                // Whatever progress returns is passed back to FlattenTo unchanged.
                return progress(done, total);
              },
              &saved);
          if (result.ok() && hooks.flattened) hooks.flattened(stop, sourceName_);
        },
        WhenStopped::WaitForWork);
  }
  // The destination is pinned only when the flatten succeeded.
  if (result.ok()) destination.Pin(saved);
  return result;
}

std::shared_ptr<EditableMovie> OpenEditableMovie(const FolderItem& file, std::string* error) {
  // The worker may outlive a cancelled wait, so it owns its path, its name and the result it fills in.
  auto opened = std::make_shared<movie::OpenResult>();
  const bool ended = RunWithProgress(
      Label("Opening", file.Name()),
      [opened, path = file.path(), name = file.Name(), hook = CurrentMovieWorkHooks().opening](
          std::stop_token stop, const movie::ProgressCallback&) {
        if (hook) hook(stop, name);
        // Stop is checked after the hook, so a stop that comes while the hook runs skips the open.
        if (!stop.stop_requested()) *opened = movie::Movie::Open(path);
      },
      WhenStopped::LeaveWork);
  // A stopped wait leaves *error empty even if the worker later fills in an error.
  if (error) *error = ended ? opened->error : std::string();
  if (!ended || !opened->value) return nullptr;
  return std::make_shared<EditableMovie>(file.Name(), std::move(opened->value));
}

}  // namespace platform
