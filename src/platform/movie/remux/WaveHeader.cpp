#include "platform/movie/remux/WaveHeader.h"

#include <cstdint>

#include "platform/movie/remux/SoundChunks.h"

namespace platform::movie {

bool WaveDataCutShort(const ByteSource& file) {
  bool cutShort = false;
  const SoundContainer container = WalkSoundChunks(file, [&](const SoundChunk& chunk) {
    if (chunk.id != "data") return true;
    // 0 and 0xFFFFFFFF: written while streaming, length unknown.
    cutShort = chunk.size != 0 && chunk.size != UINT32_MAX && chunk.data + chunk.size > file.Size();
    return false;
  });
  return container == SoundContainer::Wave && cutShort;
}

}  // namespace platform::movie
