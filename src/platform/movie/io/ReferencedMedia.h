#pragma once
// The files that a reference movie keeps its media in, each opened once, and only when its name leads to a
// regular file inside the movie's folder or a folder below it. The remux reads them through these
// descriptors; nothing else is opened for a movie.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/io/FileStamp.h"

namespace platform::movie {

class ReferencedMedia;
using OpenedMedia = Opened<ReferencedMedia>;

class ReferencedMedia {
 public:
  ReferencedMedia() = default;  // none
  // NAMES are relative to the folder of MOVIE, an absolute path. The error names the movie and the reference.
  static OpenedMedia Open(const std::filesystem::path& movie, const std::vector<std::string>& names);

  // The file opened for a name, or none.
  const FileSource* Find(const std::string& name) const;
  // The first file changed since it was opened, or none.
  const FileSource* Changed() const;
  std::uint64_t Size() const;  // of all the files together

 private:
  struct File {
    std::string name;
    FileSource source;
    FileStamp opened;
  };
  std::string OpenOne(int folder, const std::filesystem::path& movie, const std::string& name);

  std::vector<File> files_;
};

}  // namespace platform::movie
