#pragma once
// The application's resources by number: pictures, cursors and scripts shipped inside the program.
#include <memory>

namespace platform {

class CompiledScript;
class MouseCursor;
class Picture;

class ResourceFork {
 public:
  static ResourceFork& Application();

  // A fresh read of the picture with that number; null when there is none.
  std::shared_ptr<Picture> GetPicture(int id) const;
  // The cursor with that number; null when there is none.
  std::shared_ptr<MouseCursor> GetCursor(int id) const;
  // The compiled script with that number; null when there is none.
  std::shared_ptr<CompiledScript> GetScript(int id) const;
};

}  // namespace platform
