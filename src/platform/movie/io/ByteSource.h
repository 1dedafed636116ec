#pragma once
// Random access to the source's bytes: the file itself, or memory for tests and the fuzzer.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/movie/io/UniqueFd.h"

namespace platform::movie {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Up to `count` bytes at `offset`; fewer only at the end. Throws IoError when reading fails.
  virtual std::string Read(std::uint64_t offset, std::size_t count) const = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::string Read(std::uint64_t offset, std::size_t count) const override;

 private:
  std::string_view bytes_;
};

// An open, read-only source file, read as far as the size it had when it was opened.
class FileSource : public ByteSource {
 public:
  FileSource(UniqueFd fd, std::filesystem::path path, std::uint64_t size)
      : fd_(std::move(fd)), path_(std::move(path)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  std::string Read(std::uint64_t offset, std::size_t count) const override;
  int fd() const { return fd_.get(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  UniqueFd fd_;
  std::filesystem::path path_;
  std::uint64_t size_;
};

}  // namespace platform::movie
