#pragma once
// The claims of a QuickTime or ISO file that libavformat sizes its tables by: the sample counts of 'stsz',
// 'stz2' and 'trun', the inflated size of a compressed movie atom ('cmov') and the number of tracks.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

// Walks the atoms as the demuxer does; nothing for a file that is no QuickTime or ISO file.
std::optional<std::string> ImpossibleMovieClaim(const ByteSource& file, std::uint64_t start);

}  // namespace platform::movie
