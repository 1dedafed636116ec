#pragma once
// A file opened as a movie, ready to be flattened into a self-contained, fast-start QuickTime movie.
#include <memory>
#include <string>

#include "platform/desktop/FolderItem.h"
#include "platform/movie/FlattenResult.h"

namespace platform {

namespace movie {
class Movie;
}

class EditableMovie {
 public:
  EditableMovie(std::string sourceName, std::unique_ptr<movie::Movie> movie);
  ~EditableMovie();

  // Writes the movie to the destination, which must not exist yet, through the open folder that holds it;
  // once done, the destination stands for the movie's file. There are no resource forks here, and the movie
  // always gets fast start. With showProgress, the run's progress window (ProgressRun) names the file and
  // follows the work, which runs on a worker thread; its Cancel button, like a quit, stops the flatten, and
  // what was written is removed before this returns.
  movie::FlattenResult Flatten(FolderItem& destination, bool resourceFork, bool fastStart, bool showProgress);

 private:
  std::string sourceName_;
  std::unique_ptr<movie::Movie> movie_;
};

// Opens the file as a movie on a worker thread, under the run's progress window, whose Cancel, like a quit,
// stops the wait for it. Null when it cannot be read as one, with the reason in *error, or when it was
// stopped, with *error empty.
std::shared_ptr<EditableMovie> OpenEditableMovie(const FolderItem& file, std::string* error);

}  // namespace platform
