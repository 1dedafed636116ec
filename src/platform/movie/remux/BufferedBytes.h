#pragma once
// The source read through one window, for walks that read many small headers: each window read tells the
// caller's progress callback how far the walk has come, and a "stop" from it unwinds the walk.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

class BufferedBytes {
 public:
  BufferedBytes(const ByteSource& file, ProgressCallback progress);

  std::uint64_t Size() const { return size_; }
  // Up to `count` bytes (at most a window's worth) at `offset`; fewer only at the end of the file. Throws
  // Cancelled when the progress callback asks to stop, IoError when reading fails.
  std::string_view At(std::uint64_t offset, std::size_t count);
  // The unsigned number in `width` bytes at `offset`, bytes past the end of the file reading as zeros.
  std::uint64_t BigEndian(std::uint64_t offset, std::size_t width);
  std::uint64_t LittleEndian(std::uint64_t offset, std::size_t width);

 private:
  void Fill(std::uint64_t offset, std::size_t count);

  const ByteSource& file_;
  ProgressCallback progress_;
  std::uint64_t size_;
  std::string window_;
  std::uint64_t start_ = 0;
  std::uint64_t reached_ = 0;  // the furthest point read, which is what progress reports
};

}  // namespace platform::movie
