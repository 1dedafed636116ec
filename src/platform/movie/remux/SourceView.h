#pragma once
// What the demuxer is shown of the source: the file's bytes but for a few patched ones, and without one
// range (a tag at its end that the demuxer would read as sound).
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::movie {

class WindowedReader;

// Bytes that the demuxer is shown in place of the file's own at an offset.
struct BytePatch {
  std::uint64_t offset = 0;
  std::string bytes;
};

class SourceView {
 public:
  void Patch(BytePatch patch) { patches_.push_back(std::move(patch)); }
  // The range [at, at + length) is left out; the bytes after it move down.
  void Cut(std::uint64_t at, std::uint64_t length);

  const std::vector<BytePatch>& patches() const { return patches_; }
  std::uint64_t Size(std::uint64_t fileSize) const;
  // Like pread, at an offset of the view, through `file`'s windows.
  ssize_t Read(WindowedReader& file, std::uint8_t* data, std::size_t size, std::uint64_t at) const;

 private:
  ssize_t ReadFile(WindowedReader& file, std::uint8_t* data, std::size_t size, std::uint64_t at) const;

  std::vector<BytePatch> patches_;  // at offsets of the file
  std::uint64_t cutAt_ = 0;
  std::uint64_t cutLength_ = 0;
};

}  // namespace platform::movie
