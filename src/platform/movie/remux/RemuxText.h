#pragma once
// Names shared by the remux path: files as FFmpeg must be given them, and FFmpeg errors as plain reasons.
#include <filesystem>
#include <string>

namespace platform::movie {

// The path as an FFmpeg URL: a bare name with a colon ("take:2.wav") would be taken for a protocol.
std::string FileUrl(const std::filesystem::path& path);

// An FFmpeg error code as the tail of a sentence ("its data is damaged", "no space is left on the disk").
std::string AvErrorReason(int code);

}  // namespace platform::movie
