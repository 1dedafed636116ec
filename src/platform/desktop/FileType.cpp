/*
 * Keeps a process-wide registry of file types in a static vector. Register replaces any type of
 * the same name, Registered looks one up by name, and Matches tests a file name against each
 * ';'-separated extension, ignoring case.
 */
#include "platform/desktop/FileType.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::vector<FileType>& Registry() {
  static std::vector<FileType> types;
  return types;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // An empty piece never matches, so ";;" or a trailing ';' in Extensions does no harm.
  if (suffix.empty() || suffix.size() > text.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

void FileType::Register() const {
  auto& types = Registry();
  // Re-registering a name drops the old entry and appends the new one. Like UnregisterAll, this
  // changes the vector and so invalidates pointers returned by Registered.
  std::erase_if(types, [this](const FileType& type) { return type.Name == Name; });
  types.push_back(*this);
}

bool FileType::Matches(std::string_view fileName) const {
  std::string_view rest = Extensions;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    if (EndsWithNoCase(fileName, rest.substr(0, end))) return true;
    // For "clip.AIFF" with ".aif;.aiff", ".aif" fails against "AIFF", the loop moves on, and
    // ".aiff" matches ".AIFF".
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return false;
}

const FileType* FileType::Registered(std::string_view name) {
  for (const FileType& type : Registry())
    if (type.Name == name) return &type;
  return nullptr;
}

void FileType::UnregisterAll() { Registry().clear(); }

}  // namespace platform
