#pragma once
// Counts and sizes in a file's headers that libavformat allocates memory for as soon as it reads them. Each
// is checked against the bytes that would have to hold it before the demuxer sees the file, so that a few
// damaged header bytes cannot make it allocate gigabytes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

// More tracks than any real movie has; libavformat opens a decoder for each while it looks at the file, at
// about 1.5 MB for H.264.
inline constexpr std::uint64_t kMostTracks = 64;

// Why the file cannot be what its headers claim, as a clause for the user; nothing when every claim fits.
// `start` is where the demuxer starts reading its headers: past the ID3 tags at the file's start.
std::optional<std::string> ImpossibleClaim(const ByteSource& file, std::uint64_t start = 0);

// The reason given for a file with more than kMostTracks tracks.
std::string TooManyTracks();

}  // namespace platform::movie
