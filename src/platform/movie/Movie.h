#pragma once
// A movie or audio file opened for flattening into a self-contained, fast-start QuickTime movie. Open picks
// the path by looking at the file: relocation of the movie atom, or a remux through libavformat.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/FileId.h"
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

class Movie;
using OpenResult = Opened<Movie>;

// Where a flatten saves: a folder, open, and the name the movie takes in it. The folder's path only names
// it in messages; all work goes through the descriptor, wherever the folder is moved meanwhile.
struct SaveTarget {
  int folder = -1;
  std::string name;
  std::filesystem::path folderPath;
};

class Movie {
 public:
  enum class Path { Relocation, Remux };

  // Fails with a message that names the file and the reason; the source is only ever read. What it reads of
  // a file for the remux (the headers of its tags) is told to `progress`; a "stop" from it ends the open with
  // no movie and no message.
  static OpenResult Open(const std::filesystem::path& source, const ProgressCallback& progress = {});
  ~Movie();

  // Writes the flattened movie to a new file: an existing file is never overwritten, the result is synced to
  // disk, and on failure or cancel nothing is left at the target. When done, *saved is the movie's file.
  FlattenResult FlattenTo(const SaveTarget& target, const ProgressCallback& progress, FileId* saved) const;
  // The same into the folder that holds `destination`, opened by its path.
  FlattenResult FlattenTo(const std::filesystem::path& destination,
                          const ProgressCallback& progress = {}) const;
  Path path() const;

 private:
  struct State;
  explicit Movie(std::unique_ptr<State> state);
  FlattenResult Write(const SaveTarget& target, const ProgressCallback& progress, FileId* saved) const;
  // The source, or a file it refers to, that has changed since it was opened; none when all are as they were.
  const FileSource* Changed() const;
  std::string ChangedName(const FileSource& file) const;
  FlattenResult ChangedWhileFlattened(const FileSource& changed) const;

  std::unique_ptr<State> state_;
};

}  // namespace platform::movie
