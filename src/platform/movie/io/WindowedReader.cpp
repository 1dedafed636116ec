/*
 * Serves reads from four cached windows of 128 KiB each, found by offset and replaced least
 * recently used first, so each miss costs one pread.
 */
#include "platform/movie/io/WindowedReader.h"

#include <algorithm>
#include <cstring>

#include "platform/movie/io/FileIo.h"

namespace platform::movie {
namespace {

constexpr std::size_t kWindowSize = 1 << 17;

}  // namespace

ssize_t WindowedReader::Read(std::uint64_t offset, void* data, std::size_t count) {
  Window* window = Find(offset);
  if (!window && !(window = Load(offset))) return -1;
  window->lastUse = ++uses_;
  // Find or Load put offset inside the window, so skip is below its size; after a read at the end
  // of the file the window is empty, skip is 0 and nothing is copied.
  const std::size_t skip = std::size_t(offset - window->offset);
  const std::size_t copied = std::min(count, window->size - skip);
  std::memcpy(data, window->bytes.get() + skip, copied);
  return ssize_t(copied);
}

WindowedReader::Window* WindowedReader::Find(std::uint64_t offset) {
  for (Window& window : windows_) {
    if (offset >= window.offset && offset - window.offset < window.size) return &window;
  }
  return nullptr;
}

WindowedReader::Window* WindowedReader::Load(std::uint64_t offset) {
  // Windows never filled have lastUse 0, so they are taken before any filled one is evicted.
  Window& window = *std::min_element(windows_.begin(), windows_.end(), [](const Window& a, const Window& b) {
    return a.lastUse < b.lastUse;
  });
  if (!window.bytes) window.bytes = std::make_unique_for_overwrite<char[]>(kWindowSize);
  const ssize_t n = ReadSome(fd_, offset, window.bytes.get(), kWindowSize);
  window.offset = offset;
  window.size = n > 0 ? std::size_t(n) : 0;
  return n >= 0 ? &window : nullptr;
}

}  // namespace platform::movie
