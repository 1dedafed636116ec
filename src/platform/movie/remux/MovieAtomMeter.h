#pragma once
// An output that writes nowhere: a dry run of the 'mov' muxer into it tells the exact size of the movie atom,
// so that the real run can reserve that much ahead of the media and write the movie atom there in one pass.
#include <array>
#include <cstdint>

struct AVIOContext;

namespace platform::movie {

class MovieAtomMeter {
 public:
  MovieAtomMeter();
  ~MovieAtomMeter();
  MovieAtomMeter(const MovieAtomMeter&) = delete;
  MovieAtomMeter& operator=(const MovieAtomMeter&) = delete;

  AVIOContext* io() const { return io_; }

  // After the muxer's trailer: the size of the movie atom that follows 'mdat', or 0 if the layout is not
  // 'ftyp', 'wide', 'mdat', 'moov' as the muxer writes it without fast start.
  std::uint64_t MovieAtomSize() const;
  std::uint64_t MediaEnd() const;  // where 'mdat' ends

  // The bytes to reserve for the movie atom when the same media is written again after that reserve, given
  // how many packets there are; -1 when it does not fit the muxer's option or the layout was unexpected.
  std::int64_t Reserve(std::uint64_t packets) const;

 private:
  static int Write(void* opaque, uint8_t* data, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);

  AVIOContext* io_ = nullptr;
  std::array<char, 4096> head_{};  // the first bytes, where the muxer puts 'ftyp' and the 'mdat' header
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace platform::movie
