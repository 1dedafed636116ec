/*
 * Decodes big-endian numbers and keeps a bounds-checked cursor over an atom's bytes.
 */
#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

std::uint64_t BigEndian(const char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = value << 8 | std::uint8_t(bytes[i]);
  return value;
}

std::uint64_t ByteReader::Read(std::size_t width) {
  Require(1, width);
  const std::uint64_t value = BigEndian(bytes_.data() + position_, width);
  position_ += width;
  return value;
}

void ByteReader::Skip(std::uint64_t count) {
  Require(1, count);
  position_ += count;
}

void ByteReader::Require(std::uint64_t count, std::uint64_t width) const {
  // Dividing remaining() by width, rather than multiplying count by width, keeps a huge entry
  // count from overflowing; width 0 needs no bytes.
  if (width != 0 && count > remaining() / width) throw AtomError::ShortTable(type_, fileOffset_);
}

}  // namespace platform::movie
