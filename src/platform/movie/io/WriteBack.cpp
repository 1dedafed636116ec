#include "platform/movie/io/WriteBack.h"

#include <fcntl.h>

namespace platform::movie {
namespace {

constexpr std::uint64_t kPiece = 64 << 20;

}  // namespace

void WriteBack::Written(std::uint64_t offset, std::uint64_t length) {
  if (offset != to_) {
    Start();
    from_ = offset;
  }
  to_ = offset + length;
  if (to_ - from_ >= kPiece) Start();
}

void WriteBack::Start() {
  // Only a hint: the fsync that ends the file still reports every error.
  if (to_ > from_) ::sync_file_range(fd_, off64_t(from_), off64_t(to_ - from_), SYNC_FILE_RANGE_WRITE);
  from_ = to_;
}

}  // namespace platform::movie
