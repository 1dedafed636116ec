#include "platform/movie/UserText.h"

#include <cstring>

namespace platform::movie {

std::string Quoted(const std::filesystem::path& file) {
  return "\u201c" + file.filename().string() + "\u201d";
}

std::string SystemText(int error) { return std::strerror(error); }

}  // namespace platform::movie
