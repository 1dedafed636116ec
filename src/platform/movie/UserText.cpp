/*
 * Builds the fixed sentences that name a file to the user: only its file name, without folders, in
 * curly quotes, followed by the reason clause or the system's error text.
 */
#include "platform/movie/UserText.h"

#include <cstring>

namespace platform::movie {

std::string InQuotes(const std::string& text) { return "\u201c" + text + "\u201d"; }

std::string Quoted(const std::filesystem::path& file) { return InQuotes(file.filename().string()); }

std::string NotReadable(const std::filesystem::path& file, const std::string& reason) {
  return Quoted(file) + " is not a movie or audio file Kestrune can read: " + reason + ".";
}

std::string NotFlattened(const std::filesystem::path& file, const std::string& reason) {
  return Quoted(file) + " could not be flattened: " + reason + ".";
}

std::string SystemText(int error) { return std::strerror(error); }

}  // namespace platform::movie
