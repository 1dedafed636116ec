#pragma once
// The file a flatten writes: created exclusively (an existing file is never overwritten), synced to disk
// when the flatten is done, and removed when it fails or is cancelled.
#include <sys/types.h>

#include <filesystem>

#include "platform/movie/UniqueFd.h"

namespace platform::movie {

class Destination {
 public:
  // Throws IoError, also when the file exists already.
  explicit Destination(std::filesystem::path path);
  ~Destination();
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  int fd() const { return fd_.get(); }
  // Syncs the file and its folder entry and keeps the file. Throws IoError.
  void Commit();

 private:
  void Remove();

  std::filesystem::path path_;
  UniqueFd fd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool committed_ = false;
};

}  // namespace platform::movie
