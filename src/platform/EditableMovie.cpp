/*
 * Pairs an opened movie with the name of the file it came from. Flattening runs either directly on
 * the calling thread or, when progress is asked for, through RunWithProgress under that name.
 * OpenEditableMovie yields null and an optional error message when the movie cannot be opened.
 */
#include "platform/EditableMovie.h"

#include "platform/FlattenProgressDialog.h"
#include "platform/movie/Movie.h"

namespace platform {

EditableMovie::EditableMovie(std::string sourceName, std::unique_ptr<movie::Movie> movie)
    : sourceName_(std::move(sourceName)), movie_(std::move(movie)) {}

EditableMovie::~EditableMovie() = default;

movie::FlattenResult EditableMovie::Flatten(const FolderItem& destination, bool, bool, bool showProgress) {
  // Without progress the flatten runs on the calling thread, and no progress callback is passed.
  if (!showProgress) return movie_->FlattenTo(destination.path());
  // The destination path is copied into the lambda, which RunWithProgress runs on its worker
  // thread with the dialog's progress callback.
  return RunWithProgress(sourceName_,
                         [this, target = destination.path()](const movie::ProgressCallback& progress) {
                           return movie_->FlattenTo(target, progress);
                         });
}

std::shared_ptr<EditableMovie> OpenEditableMovie(const FolderItem& file, std::string* error) {
  movie::OpenResult opened = movie::Movie::Open(file.path());
  if (!opened.movie) {
    // The error pointer may be null, in which case the message is dropped.
    if (error) *error = opened.error;
    return nullptr;
  }
  return std::make_shared<EditableMovie>(file.Name(), std::move(opened.movie));
}

}  // namespace platform
