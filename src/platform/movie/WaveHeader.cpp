/*
 * Tells whether a WAVE file's data chunk claims more bytes than the file holds; a length of 0 or
 * 0xFFFFFFFF does not count.
 */
#include "platform/movie/WaveHeader.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace platform::movie {
namespace {

std::uint32_t LittleEndian(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

bool WaveDataCutShort(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  char header[12];
  if (error || !in.read(header, sizeof header) || std::memcmp(header, "RIFF", 4) ||
      std::memcmp(header + 8, "WAVE", 4))
    return false;
  // Walks the RIFF chunks from byte 12. An odd length is followed by a pad byte, so a chunk of 7
  // bytes advances 8 + 7 + 1 = 16.
  for (std::uint64_t at = 12; at + 8 <= size;) {
    char chunk[8];
    if (!in.seekg(static_cast<std::streamoff>(at)) || !in.read(chunk, sizeof chunk)) return false;
    const std::uint32_t length = LittleEndian(chunk + 4);
    // 0 and 0xFFFFFFFF: written while streaming, length unknown.
    if (std::memcmp(chunk, "data", 4) == 0)
      return length != 0 && length != UINT32_MAX && at + 8 + length > size;
    at += 8 + length + (length & 1);
  }
  return false;
}

}  // namespace platform::movie
