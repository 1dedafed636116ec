#pragma once
// The remux path of the flatten engine: libavformat demuxes, the 'mov' muxer writes a fast-start movie.
#include <filesystem>
#include <string>

#include "platform/movie/FlattenResult.h"

namespace platform::movie {

// "" when libavformat can open the file and it has at least one audio or video stream; else the reason.
std::string RemuxProbe(const std::filesystem::path& source);

// Writes the already created, empty destination; the caller removes it on failure or cancel.
FlattenResult Remux(const std::filesystem::path& source, const std::filesystem::path& destination,
                    const ProgressCallback& progress);

}  // namespace platform::movie
