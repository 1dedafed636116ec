#include "platform/movie/remux/WaveHeader.h"

#include <cstdint>

namespace platform::movie {
namespace {

std::uint32_t LittleEndian(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

bool WaveDataCutShort(const ByteSource& file) {
  const std::uint64_t size = file.Size();
  const std::string header = file.Read(0, 12);
  if (header.size() < 12 || header.compare(0, 4, "RIFF") != 0 || header.compare(8, 4, "WAVE") != 0)
    return false;
  for (std::uint64_t at = 12; at + 8 <= size;) {
    const std::string chunk = file.Read(at, 8);
    if (chunk.size() < 8) return false;
    const std::uint32_t length = LittleEndian(chunk.data() + 4);
    // 0 and 0xFFFFFFFF: written while streaming, length unknown.
    if (chunk.compare(0, 4, "data") == 0)
      return length != 0 && length != UINT32_MAX && at + 8 + length > size;
    at += 8 + std::uint64_t(length) + (length & 1);
  }
  return false;
}

}  // namespace platform::movie
