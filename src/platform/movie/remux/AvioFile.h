#pragma once
// libavformat's I/O over a descriptor that is already open: the remux reads the source and writes the movie
// through the files opened once, never by name, so a name swapped meanwhile cannot redirect either.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/movie/remux/SourceView.h"

struct AVIOContext;

namespace platform::movie {

class WindowedReader;
class WriteBack;

class AvioFile {
 public:
  enum class Mode { Read, Write };

  // Called after each read with the position reached; false makes the read fail with AVERROR_EXIT.
  using ReadCheck = std::function<bool(std::uint64_t position)>;

  // The descriptor stays the caller's and must outlive this object; a reader is shown `view` of the file.
  // Throws std::bad_alloc.
  AvioFile(int fd, Mode mode, SourceView view = {}, ReadCheck check = {});
  ~AvioFile();
  AvioFile(const AvioFile&) = delete;
  AvioFile& operator=(const AvioFile&) = delete;

  AVIOContext* get() const { return io_; }

 private:
  static int Read(void* opaque, std::uint8_t* data, int size);
  static int Write(void* opaque, std::uint8_t* data, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  int fd_;
  std::unique_ptr<WindowedReader> reader_;  // when reading
  std::unique_ptr<WriteBack> writeBack_;    // when writing
  SourceView view_;
  ReadCheck check_;
  std::int64_t position_ = 0;  // our own, so that readers of one descriptor never move each other
  AVIOContext* io_ = nullptr;
};

}  // namespace platform::movie
