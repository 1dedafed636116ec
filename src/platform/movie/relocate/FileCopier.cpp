#include "platform/movie/relocate/FileCopier.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/movie/UserText.h"
#include "platform/movie/io/FileIo.h"
#include "platform/movie/io/FileSink.h"
#include "platform/movie/io/SaveFailure.h"
#include "platform/movie/io/WriteBack.h"

namespace platform::movie {
namespace {

// Large enough to keep the kernel busy, small enough that progress and cancel stay responsive.
constexpr std::uint64_t kPiece = 64 << 20;
constexpr std::size_t kBuffer = 1 << 20;

// copy_file_range's ways of saying "not here": other file systems, old kernels, special files.
bool KernelCannot(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF ||
         error == EOVERFLOW || error == ETXTBSY;
}

// Errors that only the file being written can give.
bool WritingFailed(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

}  // namespace

void FileCopier::Copy(std::uint64_t from, std::uint64_t to, std::uint64_t length,
                      const std::function<void(std::uint64_t)>& advanced) {
  WriteBack writeBack(to_.fd);
  while (length > 0) {
    const std::uint64_t piece = PieceLength(from, length);
    const std::uint64_t done = kernel_ ? KernelCopy(from, to, piece) : PlainCopy(from, to, piece);
    if (done == 0) continue;  // the kernel declined; the plain copy takes over
    writeBack.Written(to, done);
    from += done;
    to += done;
    length -= done;
    advanced(done);
  }
  writeBack.Start();
}

std::uint64_t FileCopier::PieceLength(std::uint64_t from, std::uint64_t length) const {
  if (blockSize_ != 0 && from % blockSize_ != 0) return std::min(length, blockSize_ - from % blockSize_);
  return std::min(length, kPiece);
}

std::uint64_t FileCopier::KernelCopy(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
  loff_t in = loff_t(from), out = loff_t(to);
  for (;;) {
    const ssize_t n = copyRange_(from_.fd, &in, to_.fd, &out, length, 0);
    if (n > 0) return std::uint64_t(n);
    if (n == 0) break;  // some file systems stop short without an error: only a read proves the end
    if (errno == EINTR) continue;
    if (WritingFailed(errno)) throw SaveFailure(errno, to_.path.filename().string());
    if (!KernelCannot(errno))
      throw IoError("Could not copy " + Quoted(from_.path) + " into " + Quoted(to_.path) + ": " +
                    SystemText(errno) + ".");
    break;
  }
  kernel_ = false;
  return 0;
}

std::uint64_t FileCopier::PlainCopy(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
  buffer_.resize(kBuffer);
  const std::size_t want = std::size_t(std::min<std::uint64_t>(length, kBuffer));
  const ssize_t n = ReadSome(from_.fd, from, buffer_.data(), want);
  if (n < 0) throw IoError("Could not read " + Quoted(from_.path) + ": " + SystemText(errno) + ".");
  if (n == 0) SourceEnded();
  WriteAt(to_.fd, to, std::string_view(buffer_.data(), std::size_t(n)), to_.path);
  return std::uint64_t(n);
}

void FileCopier::SourceEnded() const {
  throw IoError(Quoted(from_.path) + " became shorter while it was being flattened.");
}

}  // namespace platform::movie
