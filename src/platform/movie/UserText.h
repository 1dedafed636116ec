#pragma once
// Pieces of the messages that reach the user: a file named by its name in curly quotes, a system error.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform::movie {

std::string Quoted(const std::filesystem::path& file);
// Any text in curly quotes, as it is: a reference's name, a location.
std::string InQuotes(const std::string& text);
// "“clip.mov” is not a movie or audio file Kestrune can read: " followed by the reason and a full stop.
std::string NotReadable(const std::filesystem::path& file, const std::string& reason);
// "“clip.mov” could not be flattened: " followed by the reason and a full stop.
std::string NotFlattened(const std::filesystem::path& file, const std::string& reason);
// strerror's text for an errno value, e.g. "No space left on device".
std::string SystemText(int error);

// A failure to read or write a file, its message ready for the user.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform::movie
