#pragma once
// Writes rewritten atoms into the destination file from a given offset on, through a bounded buffer.
#include <filesystem>

#include "platform/movie/io/ByteSink.h"

namespace platform::movie {

class FileSink : public ByteSink {
 public:
  FileSink(int fd, std::uint64_t offset, const std::filesystem::path& path)
      : fd_(fd), offset_(offset), path_(path) {}
  void Write(std::string_view bytes) override;
  // Writes what is buffered; throws SaveFailure.
  void Flush();
  std::uint64_t position() const { return offset_ + buffer_.size(); }

 private:
  int fd_;
  std::uint64_t offset_;
  const std::filesystem::path& path_;
  std::string buffer_;
};

// Writes all of `bytes` at `offset`; throws SaveFailure naming `path`.
void WriteAt(int fd, std::uint64_t offset, std::string_view bytes, const std::filesystem::path& path);

}  // namespace platform::movie
