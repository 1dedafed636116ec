#pragma once
// ID3v2 frames that libavformat would read whole into memory, however large they claim to be: a 200 MB
// cover picture costs twice that while the file is opened, and is dropped from the movie in the end. Such
// frames are shown to the demuxer under an id it does not know, so that it skips them unread.
#include <cstdint>
#include <vector>

#include "platform/movie/io/ByteSource.h"
#include "platform/movie/remux/AvioFile.h"

namespace platform::movie {

// Larger frames are skipped; no real tag frame but a picture comes near it.
inline constexpr std::uint64_t kLargestTagFrame = 8 << 20;

// Patches for the ID3v2 tags at the start of the file and in WAV and AIFF chunks.
std::vector<BytePatch> ShieldLargeTagFrames(const ByteSource& file);

}  // namespace platform::movie
