#pragma once
// The file a flatten writes. It has no name while it is written (an unnamed file in the save folder, or
// where the file system cannot make or name one, a hidden name there that says it is Kestrune's unfinished
// work); Commit syncs it and only then gives it the name asked for, never replacing a file that has that
// name. So the name appears only on a complete, durable movie, even when the program is killed halfway.
#include <string>

#include "platform/movie/io/FolderCalls.h"
#include "platform/movie/io/FolderEntries.h"
#include "platform/movie/io/UniqueFd.h"

namespace platform::movie {

class Destination {
 public:
  enum class Staging { Unnamed, Hidden };

  // A new file in the open folder `folder`, which must outlive this object, to be named `name`. Throws
  // SaveFailure, also when the name is taken already. Unnamed falls back to Hidden by itself.
  Destination(int folder, std::string name, Staging staging = Staging::Unnamed,
              FolderCalls& calls = SystemFolderCalls());
  ~Destination();
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  int fd() const { return fd_.get(); }
  FileId file() const { return file_; }
  // Syncs the file, names it, closes it and syncs the folder's entry. Throws SaveFailure; when the close or
  // the folder's sync fails after the naming, the name is taken back first.
  void Commit();

 private:
  bool CreateUnnamed();
  bool UnnamedFilesCanBeNamed();
  void CreateHidden();
  int Name();  // 0, or the errno of the failed naming
  int LinkUnnamed(int fd, const std::string& name);

  FolderCalls& calls_;
  int folder_;
  std::string name_;
  UniqueFd fd_;
  std::string hidden_;  // the temporary name, when there is one
  FileId file_;
  bool named_ = false;
};

// ".NAME.Kestrune-unfinished-" and a random suffix, with NAME cut short on a character boundary so that the
// whole fits any file system's limit.
std::string HiddenName(const std::string& name, const std::string& suffix);

}  // namespace platform::movie
