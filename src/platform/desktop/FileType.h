#pragma once
// A kind of document: a media-type name, its extensions and its Mac type and creator codes.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileType {
 public:
  std::string Name;
  std::string Extensions;  // ".aif;.aiff;.aifc"
  std::string MacType;
  std::string MacCreator;

  // From then on controls can accept drops of files of this type by its name.
  void Register() const;
  // Whether a file name ends in one of the type's extensions, in any case.
  bool Matches(std::string_view fileName) const;

  // The registered type of that name, or null.
  static const FileType* Registered(std::string_view name);
  static void UnregisterAll();
};

}  // namespace platform
