#pragma once
// The chunk sizes of a RIFF file checked against the file: libavformat reads each item of a 'LIST' of type
// 'INFO' into memory of the size it claims, in WAV (RIFF, RIFX, RF64 or BW64) and AVI files alike; in a WAV
// file a chunk ahead of the sound that runs past the end of the file also hides the sound from it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

// Nothing for a file that is no WAV or AVI file, or whose chunks fit; else which chunk claims too much.
std::optional<std::string> ImpossibleRiffClaim(const ByteSource& file, std::uint64_t start);

}  // namespace platform::movie
