#pragma once
// WAV files state their sound's length in the 'data' chunk; FFmpeg's demuxer reads a cut-off file to its end
// without complaint, so the remux checks the stated length against the file itself.
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

// True when the file is RIFF/WAVE and its 'data' chunk claims more bytes than the file holds.
bool WaveDataCutShort(const ByteSource& file);

}  // namespace platform::movie
