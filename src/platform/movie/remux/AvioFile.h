#pragma once
// libavformat's I/O over a descriptor that is already open: the remux reads the source and writes the movie
// through the files opened once, never by name, so a name swapped meanwhile cannot redirect either.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVIOContext;

namespace platform::movie {

class WindowedReader;
class WriteBack;

// Bytes that a reader is shown in place of the file's own at an offset.
struct BytePatch {
  std::uint64_t offset = 0;
  std::string bytes;
};

class AvioFile {
 public:
  enum class Mode { Read, Write };

  // The descriptor stays the caller's and must outlive this object. Throws std::bad_alloc.
  AvioFile(int fd, Mode mode, std::vector<BytePatch> patches = {});
  ~AvioFile();
  AvioFile(const AvioFile&) = delete;
  AvioFile& operator=(const AvioFile&) = delete;

  AVIOContext* get() const { return io_; }

 private:
  static int Read(void* opaque, std::uint8_t* data, int size);
  static int Write(void* opaque, std::uint8_t* data, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  void Patch(std::uint8_t* data, std::int64_t size) const;

  int fd_;
  std::unique_ptr<WindowedReader> reader_;  // when reading
  std::unique_ptr<WriteBack> writeBack_;    // when writing
  std::vector<BytePatch> patches_;
  std::int64_t position_ = 0;  // our own, so that readers of one descriptor never move each other
  AVIOContext* io_ = nullptr;
};

}  // namespace platform::movie
