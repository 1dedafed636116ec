#pragma once
// A colour as red, green and blue from 0 to 255.
namespace platform {

struct Color {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color RGB(int red, int green, int blue) { return {red, green, blue}; }

}  // namespace platform
