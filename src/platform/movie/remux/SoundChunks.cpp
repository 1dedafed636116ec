#include "platform/movie/remux/SoundChunks.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {
namespace {

// More than any real file has; a damaged one of tiny chunks is not walked to its end.
constexpr int kMostChunks = 1 << 16;

std::uint32_t LittleEndian(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

SoundContainer ContainerOf(const std::string& header) {
  if (header.size() < 12) return SoundContainer::None;
  if (header.compare(0, 4, "RIFF") == 0 && header.compare(8, 4, "WAVE") == 0) return SoundContainer::Wave;
  if (header.compare(0, 4, "FORM") == 0 && header.compare(8, 3, "AIF") == 0) return SoundContainer::Aiff;
  return SoundContainer::None;
}

}  // namespace

SoundContainer WalkSoundChunks(const ByteSource& file, const std::function<bool(const SoundChunk&)>& visit) {
  const SoundContainer container = ContainerOf(file.Read(0, 12));
  if (container == SoundContainer::None) return container;
  std::uint64_t at = 12;
  for (int chunks = 0; chunks < kMostChunks && at + 8 <= file.Size(); ++chunks) {
    const std::string header = file.Read(at, 8);
    if (header.size() < 8) break;
    const std::uint64_t size =
        container == SoundContainer::Wave ? LittleEndian(header.data() + 4) : BigEndian(header.data() + 4, 4);
    if (!visit({header.substr(0, 4), at + 8, size})) break;
    at += 8 + size + (size & 1);
  }
  return container;
}

}  // namespace platform::movie
