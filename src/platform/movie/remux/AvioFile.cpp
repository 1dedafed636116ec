#include "platform/movie/remux/AvioFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace platform::movie {
namespace {

constexpr int kBufferSize = 1 << 16;

}  // namespace

AvioFile::AvioFile(int fd, Mode mode, SourceView view, ReadCheck check)
    : fd_(fd), view_(std::move(view)), check_(std::move(check)) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer)
    io_ = avio_alloc_context(buffer, kBufferSize, mode == Mode::Write, this,
                             mode == Mode::Read ? &AvioFile::Read : nullptr,
                             mode == Mode::Write ? &AvioFile::Write : nullptr, &AvioFile::Seek);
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
  const ssize_t n = self.view_.Read(self.fd_, data, std::size_t(size), std::uint64_t(self.position_));
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  self.position_ += n;
  if (self.check_ && !self.check_(std::uint64_t(self.position_))) return AVERROR_EXIT;
  return int(n);
}

int AvioFile::Write(void* opaque, std::uint8_t* data, int size) {
  auto& self = *static_cast<AvioFile*>(opaque);
  for (int done = 0; done < size;) {
    const ssize_t n = ::pwrite(self.fd_, data + done, std::size_t(size - done), self.position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return AVERROR(n < 0 ? errno : EIO);
    done += int(n);
    self.position_ += n;
  }
  return size;
}

std::int64_t AvioFile::Seek(void* opaque, std::int64_t offset, int whence) {
  auto& self = *static_cast<AvioFile*>(opaque);
  struct stat status {};
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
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
  self.position_ = off_t(offset);
  return offset;
}

}  // namespace platform::movie
