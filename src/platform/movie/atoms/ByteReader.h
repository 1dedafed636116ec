#pragma once
// Reads big-endian fields from an atom's bytes; running past the end is a ShortTable error of that atom.
#include <cstdint>
#include <string_view>

#include "platform/movie/atoms/AtomError.h"

namespace platform::movie {

class ByteReader {
 public:
  ByteReader(std::string_view bytes, FourCC type, std::uint64_t fileOffset)
      : bytes_(bytes), type_(type), fileOffset_(fileOffset) {}

  // An unsigned field of 0 (absent, reads as 0) to 8 bytes.
  std::uint64_t Read(std::size_t width);
  std::uint8_t U8() { return std::uint8_t(Read(1)); }
  std::uint16_t U16() { return std::uint16_t(Read(2)); }
  std::uint32_t U32() { return std::uint32_t(Read(4)); }
  void Skip(std::uint64_t count);
  // Throws unless `count` items of `width` bytes each are left.
  void Require(std::uint64_t count, std::uint64_t width) const;

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }

 private:
  std::string_view bytes_;
  FourCC type_;
  std::uint64_t fileOffset_;
  std::size_t position_ = 0;
};

// The unsigned big-endian number in the first `width` bytes.
std::uint64_t BigEndian(const char* bytes, std::size_t width);

}  // namespace platform::movie
