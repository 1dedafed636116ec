#include "platform/desktop/EditableMovie.h"

#include "platform/desktop/FlattenProgressDialog.h"
#include "platform/desktop/MovieWorkHooks.h"
#include "platform/movie/Movie.h"

namespace platform {
namespace {

// "Opening “clip.mp4”…"
std::string Label(const char* verb, const std::string& fileName) {
  return std::string(verb) + " \u201c" + fileName + "\u201d\u2026";
}

}  // namespace

EditableMovie::EditableMovie(std::string sourceName, std::unique_ptr<movie::Movie> movie)
    : sourceName_(std::move(sourceName)), movie_(std::move(movie)) {}

EditableMovie::~EditableMovie() = default;

movie::FlattenResult EditableMovie::Flatten(const FolderItem& destination, bool, bool, bool showProgress) {
  if (!showProgress) return movie_->FlattenTo(destination.path());
  movie::FlattenResult result = movie::FlattenResult::Cancelled();
  RunWithProgress(
      Label("Flattening", sourceName_),
      [&, hook = CurrentMovieWorkHooks().flattening](std::stop_token stop,
                                                     const movie::ProgressCallback& progress) {
        result = movie_->FlattenTo(destination.path(), [&](std::uint64_t done, std::uint64_t total) {
          if (hook) hook(stop, sourceName_, done);
          return progress(done, total);
        });
      },
      WhenStopped::WaitForWork);
  return result;
}

std::shared_ptr<EditableMovie> OpenEditableMovie(const FolderItem& file, std::string* error) {
  // The worker may outlive a cancelled wait, so it owns its path, its name and the result it fills in.
  auto opened = std::make_shared<movie::OpenResult>();
  const bool ended = RunWithProgress(
      Label("Opening", file.Name()),
      [opened, path = file.path(), name = file.Name(), hook = CurrentMovieWorkHooks().opening](
          std::stop_token stop, const movie::ProgressCallback& progress) {
        if (hook) hook(stop, name);
        if (!stop.stop_requested()) *opened = movie::Movie::Open(path, progress);
      },
      WhenStopped::LeaveWork);
  if (error) *error = ended ? opened->error : std::string();
  if (!ended || !opened->value) return nullptr;
  return std::make_shared<EditableMovie>(file.Name(), std::move(opened->value));
}

}  // namespace platform
