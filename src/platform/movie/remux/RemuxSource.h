#pragma once
// The reading side of a remux: libavformat's demuxer over the source file's open descriptor.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/remux/AvioFile.h"
#include "platform/movie/remux/TagFrameShield.h"

struct AVFormatContext;

namespace platform::movie {

class RemuxSource {
 public:
  RemuxSource() = default;
  ~RemuxSource();
  RemuxSource(const RemuxSource&) = delete;
  RemuxSource& operator=(const RemuxSource&) = delete;

  // Done once the file is open with its streams known, shown to the demuxer as `shield` says; else failed
  // with why it cannot be read, or cancelled when `check` answered false to a read.
  FlattenResult Open(const FileSource& file, const TagShield& shield, AvioFile::ReadCheck check = {});
  bool stopped() const { return stopped_; }  // by the read check

  AVFormatContext* context() const { return context_; }
  std::uint64_t size() const { return size_; }
  std::uint64_t position() const;  // bytes of the source read so far

 private:
  std::unique_ptr<AvioFile> input_;
  AVFormatContext* context_ = nullptr;
  std::uint64_t size_ = 0;
  bool stopped_ = false;
};

}  // namespace platform::movie
