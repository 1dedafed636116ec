/*
 * Gathers small writes in a buffer of up to 1 MiB and writes it at a running offset, turning any
 * write error into SaveFailure.
 */
#include "platform/movie/io/FileSink.h"

#include "platform/movie/io/FileIo.h"
#include "platform/movie/io/SaveFailure.h"

namespace platform::movie {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

void WriteAt(int fd, std::uint64_t offset, std::string_view bytes, const std::filesystem::path& path) {
  if (const int error = WriteAll(fd, offset, bytes)) throw SaveFailure(error, path.filename().string());
}

void FileSink::Write(std::string_view bytes) {
  // Flushing before a large write keeps the buffered bytes ahead of it in the file, so the order
  // of writes is kept.
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  if (bytes.size() >= kBufferSize) {
    WriteAt(fd_, offset_, bytes, path_);
    offset_ += bytes.size();
  } else {
    buffer_.append(bytes);
  }
}

void FileSink::Flush() {
  WriteAt(fd_, offset_, buffer_, path_);
  offset_ += buffer_.size();
  buffer_.clear();
}

}  // namespace platform::movie
