#pragma once
// Copies byte ranges from the source into the destination with copy_file_range (an in-kernel copy, or
// shared blocks where the file system can), falling back to reads and writes where the system cannot.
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

  // With a block size (0: none), a range's unaligned head is copied on its own, so that the rest stays
  // block-aligned and can be shared.
  FileCopier(File from, File to, std::uint32_t blockSize) : from_(from), to_(to), blockSize_(blockSize) {}

  // Calls `advanced(bytes)` after each piece. Throws IoError.
  void Copy(std::uint64_t from, std::uint64_t to, std::uint64_t length,
            const std::function<void(std::uint64_t)>& advanced);

 private:
  std::uint64_t PieceLength(std::uint64_t from, std::uint64_t length) const;
  // The bytes copied, never 0; what is left is the next call's.
  std::uint64_t KernelCopy(std::uint64_t from, std::uint64_t to, std::uint64_t length);
  std::uint64_t PlainCopy(std::uint64_t from, std::uint64_t to, std::uint64_t length);
  [[noreturn]] void SourceEnded() const;

  File from_, to_;
  std::uint32_t blockSize_;
  bool kernel_ = true;
  std::string buffer_;
};

}  // namespace platform::movie
