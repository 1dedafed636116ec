#pragma once
// The file a flatten writes. It has no name while it is written (an unnamed file in the destination folder,
// or where the file system cannot make one, a hidden temporary name there); Commit syncs it and only then
// gives it the name asked for, never replacing a file that has that name. So the name appears only on a
// complete, durable movie, even when the program is killed halfway.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/movie/io/UniqueFd.h"

namespace platform::movie {

class Destination {
 public:
  enum class Staging { Unnamed, Hidden };

  // Throws IoError, also when the name is taken already. Unnamed falls back to Hidden by itself.
  explicit Destination(std::filesystem::path path, Staging staging = Staging::Unnamed);
  ~Destination();
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  int fd() const { return fd_.get(); }
  // Syncs the file, names it and syncs the folder's entry. Throws IoError.
  void Commit();

 private:
  bool CreateUnnamed();
  void CreateHidden();
  int Link();  // 0, or the errno of the failed naming
  [[noreturn]] void Fail(const std::string& doing, int error) const;

  std::filesystem::path path_;
  std::string name_;
  UniqueFd folder_;
  UniqueFd fd_;
  std::string hidden_;  // the temporary name, when there is one
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool committed_ = false;
};

}  // namespace platform::movie
