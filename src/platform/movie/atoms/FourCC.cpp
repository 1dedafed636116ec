/*
 * Formats a code for messages, most significant byte first, to match MakeFourCC's packing.
 */
#include "platform/movie/atoms/FourCC.h"

namespace platform::movie {

std::string TypeName(FourCC type) {
  std::string name = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((type >> shift) & 0xff);
    name += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return name + "'";
}

}  // namespace platform::movie
