/*
 * Positional reads and writes that restart after a signal interrupts them, leaving the
 * descriptor's file position untouched.
 */
#include "platform/movie/io/FileIo.h"

#include <unistd.h>

#include <cerrno>

namespace platform::movie {

ssize_t ReadSome(int fd, std::uint64_t offset, void* data, std::size_t count) {
  ssize_t n;
  while ((n = ::pread(fd, data, count, off_t(offset))) < 0 && errno == EINTR) {
  }
  return n;
}

int WriteAll(int fd, std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    // A write that stores nothing would otherwise loop forever, so it ends as EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(std::size_t(n));
    offset += std::uint64_t(n);
  }
  return 0;
}

}  // namespace platform::movie
