#pragma once
// Reads a descriptor at any offset through a few windows of its bytes kept in memory, each filled by one
// system call. A demuxer that alternates between the regions of a file's tracks (a fragment's video, then
// its sound) finds each region's window still there instead of reading the same bytes again at every jump.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::movie {

class WindowedReader {
 public:
  explicit WindowedReader(int fd) : fd_(fd) {}

  // Copies up to `count` bytes at `offset`, never past the end of one window: the bytes copied, 0 at the end
  // of the file, or -1 with errno set.
  ssize_t Read(std::uint64_t offset, void* data, std::size_t count);

 private:
  struct Window {
    std::unique_ptr<char[]> bytes;
    std::uint64_t offset = 0;
    std::size_t size = 0;
    std::uint64_t lastUse = 0;
  };

  Window* Find(std::uint64_t offset);
  // Fills the window used longest ago from `offset` on; nullptr when reading fails.
  Window* Load(std::uint64_t offset);

  int fd_;
  std::array<Window, 4> windows_;
  std::uint64_t uses_ = 0;
};

}  // namespace platform::movie
