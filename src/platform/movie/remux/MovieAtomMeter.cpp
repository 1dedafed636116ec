#include "platform/movie/remux/MovieAtomMeter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/movie/atoms/ByteReader.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace platform::movie {
namespace {

constexpr int kBufferSize = 1 << 16;

}  // namespace

MovieAtomMeter::MovieAtomMeter() {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  io_ = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &MovieAtomMeter::Write,
                           &MovieAtomMeter::Seek);
  // The media's bytes are only counted: handing them over where they are spares copying them.
  if (io_) io_->direct = 1;
}

MovieAtomMeter::~MovieAtomMeter() {
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

int MovieAtomMeter::Write(void* opaque, uint8_t* data, int size) {
  auto& self = *static_cast<MovieAtomMeter*>(opaque);
  if (self.position_ < self.head_.size()) {
    const std::uint64_t count = std::min<std::uint64_t>(size, self.head_.size() - self.position_);
    std::memcpy(self.head_.data() + self.position_, data, std::size_t(count));
  }
  self.position_ += size;
  self.size_ = std::max(self.size_, self.position_);
  return size;
}

int64_t MovieAtomMeter::Seek(void* opaque, int64_t offset, int whence) {
  auto& self = *static_cast<MovieAtomMeter*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return static_cast<int64_t>(self.size_);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += static_cast<int64_t>(self.position_);
      break;
    case SEEK_END:
      offset += static_cast<int64_t>(self.size_);
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  self.position_ = static_cast<std::uint64_t>(offset);
  return offset;
}

std::uint64_t MovieAtomMeter::MediaEnd() const {
  for (std::uint64_t at = 0; at + 16 <= head_.size() && at < size_;) {
    std::uint64_t size = BigEndian(head_.data() + at, 4);
    if (size == 1) size = BigEndian(head_.data() + at + 8, 8);
    if (size < 8) return 0;
    if (std::memcmp(head_.data() + at + 4, "mdat", 4) == 0) return at + size <= size_ ? at + size : 0;
    at += size;
  }
  return 0;
}

std::uint64_t MovieAtomMeter::MovieAtomSize() const {
  const std::uint64_t end = MediaEnd();
  return end ? size_ - end : 0;
}

// The real run's chunk offsets are larger by the reserve; if that pushes them past 32 bits the muxer switches
// to 64-bit offsets, 4 more bytes per chunk (at most one chunk per packet). The 'free' atom after the movie
// atom takes up whatever is left over.
std::int64_t MovieAtomMeter::Reserve(std::uint64_t packets) const {
  if (MovieAtomSize() == 0) return -1;
  std::uint64_t reserve = MovieAtomSize() + 8;
  if (MediaEnd() + reserve > UINT32_MAX) reserve += 4 * packets + 4096;
  return reserve <= INT_MAX ? static_cast<std::int64_t>(reserve) : -1;
}

}  // namespace platform::movie
