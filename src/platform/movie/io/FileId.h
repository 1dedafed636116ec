#pragma once
// One file, whatever its names: its device and inode.
#include <sys/types.h>

#include <compare>

namespace platform::movie {

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

}  // namespace platform::movie
