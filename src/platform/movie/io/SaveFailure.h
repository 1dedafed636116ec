#pragma once
// A failure to make, write, name or sync the movie in its save folder, and the sentence that tells the user:
// it names the source, the folder and the reason, on the relocation and the remux path alike.
#include <filesystem>
#include <string>

#include "platform/movie/UserText.h"

namespace platform::movie {

class SaveFailure : public IoError {
 public:
  // `error` is the system's (errno); `name` the movie's name in the folder, when it matters to the reason.
  explicit SaveFailure(int error, std::string name = {});
  int error() const { return error_; }
  const std::string& name() const { return name_; }

 private:
  int error_;
  std::string name_;
};

// "“clip.mp4” could not be saved in “out”: there is no space left on the disk."
std::string CouldNotSave(const std::filesystem::path& source, const std::filesystem::path& folder, int error,
                         const std::string& name = {});

}  // namespace platform::movie
