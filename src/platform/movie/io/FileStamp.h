#pragma once
// What tells that an open file has been changed: its size and both times. A rewrite in place keeps the size,
// and a file truncated and grown back to its size keeps neither time.
#include <sys/stat.h>

#include <optional>

namespace platform::movie {

struct FileStamp {
  off_t size = 0;
  struct timespec modified {};
  struct timespec changed {};

  static FileStamp Of(const struct stat& status) { return {status.st_size, status.st_mtim, status.st_ctim}; }
  // Nothing when the descriptor cannot be examined.
  static std::optional<FileStamp> Of(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return Of(status);
  }
  bool operator==(const FileStamp& other) const {
    return size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

}  // namespace platform::movie
