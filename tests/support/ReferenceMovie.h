#pragma once
// Makes a QuickTime reference movie: a movie atom whose tracks keep their media in another file beside it,
// found through a Mac alias data reference, the way FFmpeg's demuxer resolves them.
#include <filesystem>

namespace testsupport {

// Writes REFERENCE as MEDIA's 'ftyp' and 'moov' with every track's data reference pointing at MEDIA by name;
// MEDIA must be a complete movie in the same folder. Throws std::runtime_error if MEDIA has no movie atom.
void WriteReferenceMovie(const std::filesystem::path& media, const std::filesystem::path& reference);

}  // namespace testsupport
