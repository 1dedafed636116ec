/*
 * Adapts a descriptor to libavformat's callback I/O: the AVIOContext's opaque pointer is this
 * object, and the static callbacks cast it back. Every read and write happens at position_, which
 * only these callbacks move. Reads go through a WindowedReader with the SourceView applied, and
 * each write is reported to WriteBack. The destructor frees the context and its buffer together.
 */
#include "platform/movie/remux/AvioFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>

#include "platform/movie/io/FileIo.h"
#include "platform/movie/io/WindowedReader.h"
#include "platform/movie/io/WriteBack.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace platform::movie {
namespace {

// Writing: as large as the relocator's copies, since the muxer's buffer is all that stands between a packet
// and a system call. Reading goes through the reader's windows; packets larger than this go straight there.
constexpr int kWriteBufferSize = 1 << 20;
constexpr int kReadBufferSize = 1 << 15;

}  // namespace

AvioFile::AvioFile(int fd, Mode mode, SourceView view, ReadCheck check)
    : fd_(fd), view_(std::move(view)), check_(std::move(check)) {
  if (mode == Mode::Read) reader_ = std::make_unique<WindowedReader>(fd);
  if (mode == Mode::Write) writeBack_ = std::make_unique<WriteBack>(fd);
  const int size = mode == Mode::Write ? kWriteBufferSize : kReadBufferSize;
  // The buffer comes from av_malloc because the context owns it and may replace it, so the
  // destructor frees io_->buffer rather than this pointer.
  auto* buffer = static_cast<unsigned char*>(av_malloc(size));
  if (buffer)
    io_ = avio_alloc_context(buffer, size, mode == Mode::Write, this,
                             mode == Mode::Read ? &AvioFile::Read : nullptr,
                             mode == Mode::Write ? &AvioFile::Write : nullptr, &AvioFile::Seek);
  // When the context cannot be made, no context owns the buffer, so it is freed here; av_free of
  // null does nothing.
  if (!io_) {
    av_free(buffer);
    throw std::bad_alloc();
  }
}

AvioFile::~AvioFile() {
  av_freep(&io_->buffer);
  avio_context_free(&io_);
}

int AvioFile::Read(void* opaque, std::uint8_t* data, int size) {
  auto& self = *static_cast<AvioFile*>(opaque);
  const ssize_t n = self.view_.Read(*self.reader_, data, std::size_t(size), std::uint64_t(self.position_));
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  self.position_ += n;
  // The check sees the position after the read, and a refusal fails this read even though its
  // bytes were already delivered.
  if (self.check_ && !self.check_(std::uint64_t(self.position_))) return AVERROR_EXIT;
  return int(n);
}

int AvioFile::Write(void* opaque, std::uint8_t* data, int size) {
  auto& self = *static_cast<AvioFile*>(opaque);
  const std::string_view bytes(reinterpret_cast<const char*>(data), std::size_t(size));
  if (const int error = WriteAll(self.fd_, std::uint64_t(self.position_), bytes)) return AVERROR(error);
  self.writeBack_->Written(std::uint64_t(self.position_), std::uint64_t(size));
  self.position_ += size;
  return size;
}

std::int64_t AvioFile::Seek(void* opaque, std::int64_t offset, int whence) {
  auto& self = *static_cast<AvioFile*>(opaque);
  struct stat status {};
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      // AVSEEK_SIZE only reports the view's size, worked out from the file's current size, and
      // leaves position_ unchanged.
      return ::fstat(self.fd_, &status) == 0 ? std::int64_t(self.view_.Size(status.st_size)) : AVERROR(errno);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = self.position_;
      break;
    case SEEK_END:
      if (::fstat(self.fd_, &status) != 0) return AVERROR(errno);
      base = std::int64_t(self.view_.Size(status.st_size));
      break;
    default:
      return AVERROR(EINVAL);
  }
  // The offsets come from the file's own fields, so they may be anything.
  if (__builtin_add_overflow(offset, base, &offset) || offset < 0) return AVERROR(EINVAL);
  self.position_ = offset;
  return offset;
}

}  // namespace platform::movie
