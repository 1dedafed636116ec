#pragma once
// Wording shared by the remux path: the source's name as users see it, and FFmpeg errors as plain reasons.
#include <filesystem>
#include <string>

namespace platform::movie {

// The file name in curly quotes, the way every message names the source.
std::string QuotedName(const std::filesystem::path& path);

// An FFmpeg error code as the tail of a sentence ("its data is damaged", "no space is left on the disk").
std::string AvErrorReason(int code);

}  // namespace platform::movie
