#pragma once
// The chunks of a WAV (RIFF/WAVE) or AIFF (FORM/AIFF, FORM/AIFC) file, read from their headers in order.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

struct SoundChunk {
  std::string id;          // four characters
  std::uint64_t data = 0;  // where its bytes start
  std::uint64_t size = 0;  // as its header states it, which a damaged file may overstate
};

enum class SoundContainer { None, Wave, Aiff };

// Calls `visit` for each chunk until it returns false or the chunks run out; returns which container the
// file is, None (and no call) for any other file.
SoundContainer WalkSoundChunks(const ByteSource& file, const std::function<bool(const SoundChunk&)>& visit);

}  // namespace platform::movie
