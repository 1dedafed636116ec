/*
 * Walks the RIFF chunks from the file's first byte and compares where the first 'data' chunk says
 * it ends with the file's size.
 */
#include "platform/movie/remux/WaveHeader.h"

#include <cstdint>

#include "platform/movie/remux/SoundChunks.h"

namespace platform::movie {

bool WaveDataCutShort(const ByteSource& file) {
  BufferedBytes bytes(file, {});
  SoundChunks chunks(bytes, 0);
  // Any container but WAVE answers false.
  if (chunks.container() != SoundContainer::Wave) return false;
  bool cutShort = false;
  chunks.Walk([&](const SoundChunk& chunk, std::uint64_t&) {
    if (chunk.id != "data") return true;
    // 0 and 0xFFFFFFFF: written while streaming, length unknown.
    cutShort = chunk.size != 0 && chunk.size != UINT32_MAX && chunk.data + chunk.size > file.Size();
    // Returning false stops the walk at the first 'data' chunk.
    return false;
  });
  return cutShort;
}

}  // namespace platform::movie
