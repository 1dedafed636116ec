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

AvioFile::AvioFile(int fd, Mode mode, std::vector<BytePatch> patches)
    : fd_(fd), patches_(std::move(patches)) {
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
  ssize_t n;
  while ((n = ::pread(self.fd_, data, std::size_t(size), self.position_)) < 0 && errno == EINTR) {
  }
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  self.Patch(data, n);
  self.position_ += n;
  return int(n);
}

void AvioFile::Patch(std::uint8_t* data, std::int64_t size) const {
  const std::uint64_t begin = std::uint64_t(position_), end = begin + std::uint64_t(size);
  for (const BytePatch& patch : patches_) {
    const std::uint64_t from = std::max(begin, patch.offset);
    const std::uint64_t to = std::min(end, patch.offset + patch.bytes.size());
    if (from < to) std::memcpy(data + (from - begin), patch.bytes.data() + (from - patch.offset), to - from);
  }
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
      return ::fstat(self.fd_, &status) == 0 ? std::int64_t(status.st_size) : AVERROR(errno);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = self.position_;
      break;
    case SEEK_END:
      if (::fstat(self.fd_, &status) != 0) return AVERROR(errno);
      base = status.st_size;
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
