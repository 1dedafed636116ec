#pragma once
// Copies byte ranges from the source into the destination with copy_file_range (an in-kernel copy, or
// shared blocks where the file system can), falling back to reads and writes where the system cannot.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace platform::movie {

class FileCopier {
 public:
  struct File {
    int fd;
    const std::filesystem::path& path;
  };

  // copy_file_range's signature: tests stand in for the kernel with it.
  using CopyRangeCall = std::function<ssize_t(int, loff_t*, int, loff_t*, std::size_t, unsigned)>;

  // With a block size (0: none), a range's unaligned head is copied on its own, so that the rest stays
  // block-aligned and can be shared.
  FileCopier(File from, File to, std::uint32_t blockSize, CopyRangeCall copyRange = ::copy_file_range)
      : from_(from), to_(to), blockSize_(blockSize), copyRange_(std::move(copyRange)) {}

  // Calls `advanced(bytes)` after each piece. Throws IoError.
  void Copy(std::uint64_t from, std::uint64_t to, std::uint64_t length,
            const std::function<void(std::uint64_t)>& advanced);

 private:
  std::uint64_t PieceLength(std::uint64_t from, std::uint64_t length) const;
  // The bytes copied; 0 when the kernel declines, and from then on the plain copy does the rest.
  std::uint64_t KernelCopy(std::uint64_t from, std::uint64_t to, std::uint64_t length);
  std::uint64_t PlainCopy(std::uint64_t from, std::uint64_t to, std::uint64_t length);
  [[noreturn]] void SourceEnded() const;

  File from_, to_;
  std::uint32_t blockSize_;
  CopyRangeCall copyRange_;
  bool kernel_ = true;
  std::string buffer_;
};

}  // namespace platform::movie
