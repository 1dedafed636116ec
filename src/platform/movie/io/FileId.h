#pragma once
// One file, whatever its names: its device and inode.
#include <sys/types.h>

namespace platform::movie {

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

}  // namespace platform::movie
